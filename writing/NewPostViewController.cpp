/*
 * Runs the new-topic composer: a table form with a title row and a body row, a picture-grid row,
 * and location, channel and anonymity rows, plus the NewPostBoxView keyboard bar. The form fills
 * itself from the draft keys in the user defaults after heldDraft_.bringBack() has put any held
 * draft back into them. Every edit goes through draftChanged, which arms one timer whose saveDraft
 * writes draftValues either to the defaults or, while a send is in flight, into the held draft.
 * newPost checks uploads and fields, disables the send button, moves the draft aside with
 * heldDraft_.begin and posts; the answer goes to notPublished or published, and each of them calls
 * heldDraft_.finish. open_ and published_ stop later draft writes once the screen is closed or the
 * topic is out.
 */
#include "writing/NewPostViewController.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UIImageTint.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/AnalyticsService.h"
#include "platform/text/Utf16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reading/QNVFaceImage.h"
#include "writing/ReplyBoxView.h"

namespace {

// These are the five keys removeDraft clears, and draftValues writes the same five, so the two
// lists must stay in step.
const char* const kDraftKeys[] = {NewPostViewController::kDraftTitle, NewPostViewController::kDraftContent,
                                  NewPostViewController::kDraftPindao, NewPostViewController::kDraftPindaoId,
                                  NewPostViewController::kDraftNiming};

std::shared_ptr<pf::ImageView> rowIcon(const char* name)
{
    // The icon is 22 by 22 at (11, 12), tinted with the theme colour.
    auto icon = pf::ImageView::create(pf::Rect{11, 12, 22, 22});
    icon->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named(name)));
    icon->setContentMode(pf::ContentMode::ScaleAspectFit);
    return icon;
}

std::shared_ptr<pf::Label> rowLabel(double width, const std::string& text)
{
    // The label starts at x 40, just right of the 22-point icon placed at x 11.
    auto label = pf::Label::create({40, 15, width, 15});
    label->setFont(pf::Font::systemFontOfSize(16));
    label->setText(text);
    return label;
}

}  // namespace

std::shared_ptr<NewPostViewController> NewPostViewController::create()
{
    auto screen = std::shared_ptr<NewPostViewController>(new NewPostViewController());
    // The form starts below the navigation bar, so the title row is never under it.
    screen->edgesForExtendedLayout = pf::RectEdge::None;
    return screen;
}

void NewPostViewController::setSelectedPindao(const std::shared_ptr<Pindao>& pindao)
{
    selectedPindao = pindao;
}

void NewPostViewController::viewDidLoad()
{
    auto me = self<NewPostViewController>();
    // Screens pushed from here get a back item with an empty title.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // Whoever presents the screen, leaving it goes through the draft question.
    auto backItem = pf::BarButtonItem::createWithImage(pf::Image::named("返回箭头.png"), pf::BarButtonItemStyle::Plain,
                                                       pf::weakBind(me, [](NewPostViewController& vc) { vc.back(); }));
    // The insets shift the arrow 8 points to the left.
    backItem->setImageInsets({0, -8, 0, 8});
    navigationItem()->setLeftBarButtonItem(backItem);
    // This must come before the defaults are read below: a held draft put back into the keys then
    // fills the title, body, channel and switch.
    heldDraft_.bringBack();
    auto& defaults = pf::UserDefaults::standard();

    // The placeholder is a label laid over the body text view; with interaction off, taps pass
    // through to the text view beneath it.
    msgLabel = pf::Label::create({8, 6, 100, 20});
    msgLabel->setFont(pf::Font::systemFontOfSize(15));
    msgLabel->setText(YTLocalizable::localized("请输入内容..."));
    msgLabel->setTextColor(pf::Color::black().withAlpha(0.25));
    msgLabel->setBackgroundColor(pf::Color::clear());
    msgLabel->setUserInteractionEnabled(false);

    tableView = pf::TableView::create(view()->bounds(), pf::TableViewStyle::Plain);
    tableView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    tableView->setBackgroundColor(pf::Color::rgb255(243, 243, 243));
    tableView->setDataSource(self<pf::TableViewDataSource>());
    tableView->setDelegate(self<pf::TableViewDelegate>());
    // A 27-point header whose half-point line sits at its bottom, y 26.5.
    auto header = pf::View::create({0, 0, tableView->bounds().size.width, 27});
    auto line = pf::ImageView::create(pf::Rect{0, 26.5, tableView->bounds().size.width, 0.5});
    line->setBackgroundColor(pf::Color::rgb255(227, 227, 229));
    header->addSubview(line);
    tableView->setTableHeaderView(header);
    UITableViewSeparator::bottomSeparatorHidden(*tableView);
    view()->addSubview(tableView);

    sendBarBtn = pf::BarButtonItem::create(YTLocalizable::localized("发表"), pf::BarButtonItemStyle::Done,
                                           pf::weakBind(me, [](NewPostViewController& vc) { vc.sendPost(); }));
    navigationItem()->setRightBarButtonItem(sendBarBtn);

    titleText = pf::TextField::create({8, 0, view()->bounds().size.width, 44});
    titleText->setPlaceholder(YTLocalizable::localized("请输入标题"));
    titleText->delegate = self<pf::TextFieldDelegate>();
    titleText->setFont(pf::Font::systemFontOfSize(17));
    titleText->clearButtonMode = pf::TextFieldViewMode::WhileEditing;
    // With no draft title the field starts empty.
    titleText->setText(defaults.string(kDraftTitle).value_or(""));
    titleText->addTarget(pf::weakBind(me, [](NewPostViewController& vc) { vc.draftChanged(); }),
                         pf::ControlEvent::EditingChanged);

    waitView = QNWaitUploadImageView::create({0, 0, view()->bounds().size.width, 91});
    waitView->delegate = self<QNWaitUploadImageViewDelegate>();

    auto tap = pf::TapGestureRecognizer::create(pf::weakBind(me, [](NewPostViewController& vc) { vc.hideKeyboard(); }));
    // With cancelsTouchesInView false, a tap both hides the keyboard and still reaches the row
    // under it.
    tap->cancelsTouchesInView = false;
    tableView->addGestureRecognizer(tap);

    const double W = view()->bounds().size.width;
    // The bar starts at the view's bottom edge, out of sight, until the body is edited with the
    // keyboard up.
    boxView = NewPostBoxView::create({0, view()->bounds().size.height, W, 40});
    contentTV = pf::TextView::create({0, 0, W, 80});
    contentTV->setFont(pf::Font::systemFontOfSize(15));
    contentTV->delegate = self<pf::TextViewDelegate>();
    contentTV->setText(defaults.string(kDraftContent).value_or(""));
    boxView->contentTV = contentTV;
    boxView->delegate = self<pf::ViewController>();
    boxView->dataDelegate = self<NewPostBoxViewDelegate>();
    boxView->setBackgroundColor(pf::Color::rgb255(241, 241, 241));
    view()->addSubview(boxView);
    // Set last, because draftChanged does nothing while open_ is false, so setting the form up
    // from the defaults arms no timer.
    open_ = true;
}

void NewPostViewController::viewWillAppear(bool animated)
{
    pf::ViewController::viewWillAppear(animated);
    // Reloading on each appearance shows the location and channel a picker has just returned.
    tableView->reloadData();
    updatePlaceholder();
    pf::AnalyticsService::pageStats().pageViewBegin(YTLocalizable::localized("发帖页面出现"));
}

void NewPostViewController::viewDidAppear(bool animated)
{
    pf::ViewController::viewDidAppear(animated);
    // The login alert comes back on every appearance for as long as the user is logged out.
    if (!VelmoUtil::isLogined())
        showNotLoggedIn();
}

void NewPostViewController::viewWillDisappear(bool animated)
{
    pf::ViewController::viewWillDisappear(animated);
    pf::AnalyticsService::pageStats().pageViewEnd(YTLocalizable::localized("发帖页面关闭"));
    view()->endEditing(true);
}

void NewPostViewController::showNotLoggedIn()
{
    loginAlert_ = pf::AlertView::create(YTLocalizable::localized("您尚未登录"), YTLocalizable::localized("请登录后再发表新话题"),
                                        self<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                        {YTLocalizable::localized("确定")});
    loginAlert_->show();
}

void NewPostViewController::updatePlaceholder()
{
    // The placeholder's text is emptied rather than the label hidden.
    msgLabel->setText(contentTV->text().empty() ? YTLocalizable::localized("请输入内容...") : "");
}

int NewPostViewController::numberOfRowsInSection(pf::TableView&, int section)
{
    // Section 0 holds title and body, section 1 the grid, and any other section three rows:
    // location, channel, anonymity.
    return section == 0 ? 2 : section == 1 ? 1 : 3;
}

double NewPostViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return indexPath.row == 0 ? 44 : 80;
    if (indexPath.section == 1) {
        const std::size_t n = waitView->imageList->size();
        // The grid's height steps by 75 with the picture count: 0 to 3 give 91, 4 to 7 give 166, 8
        // or more give 241. Example: adding a fourth picture moves the row from 91 to 166.
        return n < 4 ? 91 : n < 8 ? 166 : 241;
    }
    return 44;
}

std::shared_ptr<pf::TableViewCell> NewPostViewController::cellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    // Cells are never reused: the lasting controls move into each fresh one.
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(pf::Color::white());
    auto content = cell->contentView();
    const double W = view()->bounds().size.width;
    if (indexPath.section == 0 && indexPath.row == 0) {
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        titleText->setFrame({8, 0, W, 44});
        content->addSubview(titleText);
    } else if (indexPath.section == 0) {
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        contentTV->setFrame({0, 0, W, 80});
        content->addSubview(contentTV);
        content->addSubview(msgLabel);
    } else if (indexPath.section == 1) {
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(pf::Color::clear());
        // The grid takes the height worked out above for the current picture count.
        waitView->setFrame({0, 0, W, heightForRowAtIndexPath(*tableView, indexPath)});
        content->addSubview(waitView);
    } else if (indexPath.row == 0) {
        cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
        content->addSubview(rowIcon("定位_发帖.png"));
        // locationLabel is made again with every cell and shows the chosen place or the
        // placeholder text.
        locationLabel = rowLabel(200, location ? *location : YTLocalizable::localized("所在位置"));
        content->addSubview(locationLabel);
    } else if (indexPath.row == 1) {
        cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
        content->addSubview(rowIcon("频道_发帖.png"));
        content->addSubview(rowLabel(100, YTLocalizable::localized("选择") + QNAppSetting::standardSetting().pindaoName()));
        // pindaoLabel is made once and kept; hasSomethingToKeep reads its text.
        if (!pindaoLabel) {
            pindaoLabel = pf::Label::create({150, 15, 140, 15});
            pindaoLabel->setTextAlignment(pf::TextAlignment::Right);
            pindaoLabel->setFont(pf::Font::fontWithName("TrebuchetMS-Bold", 15));
            pindaoLabel->setTextColor(pf::Color::rgb255(64, 97, 146));
        }
        // With no channel chosen yet, one is built from the draft keys. Either its name or its id
        // may be absent, and an absent id stops newPost.
        if (!selectedPindao) {
            auto& defaults = pf::UserDefaults::standard();
            selectedPindao = std::make_shared<Pindao>();
            selectedPindao->name = defaults.string(kDraftPindao);
            selectedPindao->pindaoId = defaults.string(kDraftPindaoId);
        }
        pindaoLabel->setText(selectedPindao->name.value_or(""));
        content->addSubview(pindaoLabel);
    } else {
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        content->addSubview(rowIcon("匿名发帖_社区.png"));
        content->addSubview(rowLabel(100, YTLocalizable::localized("匿名发帖")));
        // The switch is made once, starts from the stored draft value, and reports each change to
        // draftChanged.
        if (!nimingSwitch) {
            nimingSwitch = pf::Switch::create({256, 8, 51, 31});
            nimingSwitch->onTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
            nimingSwitch->setOn(pf::UserDefaults::standard().boolean(kDraftNiming));
            nimingSwitch->addTarget(pf::weakBind(self<NewPostViewController>(), [](NewPostViewController& vc) { vc.draftChanged(); }),
                                    pf::ControlEvent::ValueChanged);
        }
        content->addSubview(nimingSwitch);
        // With anonymity turned off the row is hidden but the switch still exists, so it keeps the
        // draft's value, and newPost sends that value.
        cell->setHidden(!QNAppSetting::standardSetting().isOpenAnonymity());
    }
    return cell;
}

void NewPostViewController::willDisplayCell(pf::TableView&, pf::TableViewCell& cell, const pf::IndexPath& indexPath)
{
    cell.setSeparatorInset({0, 0, 0, 0});
    // The grid is refitted to the cell's final content bounds, which can differ from the frame
    // given when the cell was made.
    if (indexPath.section == 1)
        waitView->setFrame(cell.contentView()->bounds());
}

namespace {

// The pickers are titled by the composer, before they load.
void pushPickerTitled(pf::ViewController& from, const std::string& name, const ScreenArgs& args, const std::string& title)
{
    auto nav = from.navigationController();
    // Without a navigation controller the picker is not made at all.
    if (!nav)
        return;
    auto screen = Screens::make(name, args);
    screen->setTitle(title);
    nav->pushViewController(screen, true);
}

}  // namespace

void NewPostViewController::didSelectRowAtIndexPath(pf::TableView& table, const pf::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // Only the location and channel rows open a picker; the other rows are only deselected.
    if (indexPath.section != 2)
        return;
    if (indexPath.row == 0) {
        ScreenArgs args{keys::selectLocationDelegate(std::weak_ptr<SelectLocationDelegate>(self<NewPostViewController>()))};
        // The place chosen before goes to the picker so it can show it.
        if (location)
            args.set(keys::selectedLocation, *location);
        pushPickerTitled(*this, "SelectLocationTVC", args, YTLocalizable::localized("选择位置"));
    } else if (indexPath.row == 1) {
        pushPickerTitled(*this, "SelectedPindaoTVC",
                         {keys::selectedPindaoDelegate(std::weak_ptr<SelectedPindaoDelegate>(self<NewPostViewController>())),
                          keys::selectedPindao(selectedPindao)},
                         YTLocalizable::localized("选择") + QNAppSetting::standardSetting().pindaoName());
    }
}

void NewPostViewController::scrollViewWillBeginDragging(pf::ScrollView&)
{
    hideKeyboard();
}

void NewPostViewController::hideKeyboard()
{
    titleText->resignFirstResponder();
    contentTV->resignFirstResponder();
}

void NewPostViewController::textFieldDidBeginEditing(pf::TextField&)
{
    // The bar serves only the body, so it is hidden while the title is edited.
    boxView->setHidden(true);
}

void NewPostViewController::textViewDidBeginEditing(pf::TextView&)
{
    boxView->setHidden(false);
    // sitOnVisibleKeyboard places the bar for a keyboard that may already be up when editing moves
    // from the title to the body.
    boxView->sitOnVisibleKeyboard();
}

void NewPostViewController::textViewDidChange(pf::TextView&)
{
    updatePlaceholder();
    draftChanged();
}

void NewPostViewController::selectedLocationTVC(const std::optional<std::string>& name)
{
    // The location is no part of the draft, so this arms no draft write.
    location = name;
    tableView->reloadData();
}

void NewPostViewController::selectedPindaoTVC(const std::shared_ptr<Pindao>& pindao)
{
    // A null channel leaves the current one in place.
    if (!pindao)
        return;
    selectedPindao = pindao;
    tableView->reloadData();
    draftChanged();
}

// Pictures.

void NewPostViewController::waitUploadImageviewDidClickedAddPhotoBtn()
{
    auto sheet = pf::ActionSheet::create("", self<pf::ActionSheetDelegate>(), YTLocalizable::localized("取消"), "",
                                         {YTLocalizable::localized("拍照"), YTLocalizable::localized("从相册选择")});
    sheet->showInView(pf::Window::keyWindow());
}

void NewPostViewController::clickedButtonAtIndex(pf::ActionSheet& sheet, int index)
{
    // Indices are counted from firstOtherButtonIndex: the first is the camera, the next the album;
    // cancel and anything else do nothing.
    const int first = sheet.firstOtherButtonIndex();
    if (index == first)
        takePhoto();
    else if (index == first + 1)
        pickPhotos();
}

void NewPostViewController::takePhoto()
{
    // Without a camera an alert is shown and no picker is made.
    if (!pf::ImagePicker::isSourceTypeAvailable(pf::ImagePickerSource::Camera)) {
        pf::Log::warning("no camera to take a picture with");
        pf::AlertView::create(YTLocalizable::localized("无法打开相机"), YTLocalizable::localized("可能是由于您使用的是模拟器"), {},
                              YTLocalizable::localized("取消"), {YTLocalizable::localized("确定")})
            ->show();
        return;
    }
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::Camera);
    auto me = weakSelf<NewPostViewController>();
    picker->onFinish = [me](const std::vector<pf::PickedImage>& pictures) {
        auto vc = me.lock();
        // Only the first picture taken is used, and a closed composer drops it.
        if (!vc || pictures.empty())
            return;
        // The picker closes at once, and the form comes back into view before the album
        // has answered.
        vc->savePictureThenAdd(pictures.front().original);
    };
    picker->present();
}

void NewPostViewController::pickPhotos()
{
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::PhotoLibrary);
    picker->title = YTLocalizable::localized("照片");
    // Nine at most whatever the grid holds; the grid drops what comes beyond its ninth.
    picker->selectionLimit = static_cast<int>(QNWaitUploadImageView::kMaxImages);
    auto me = weakSelf<NewPostViewController>();
    picker->onFinish = [me](const std::vector<pf::PickedImage>& pictures) {
        if (auto vc = me.lock()) {
            // Album pictures go straight into the grid with their thumbnail and full-screen image,
            // without the album round trip that photos and drawings take.
            for (const auto& picked : pictures)
                vc->addPicture(picked.thumbnail, picked.fullScreenImage);
        }
    };
    picker->present();
}

void NewPostViewController::savePictureThenAdd(const pf::ImagePtr& image)
{
    auto me = weakSelf<NewPostViewController>();
    // Photos taken and drawings reach the grid only after throughAlbum answers, and only if the
    // composer still lives.
    WaitUploadImage::throughAlbum(image, [me](const WaitUploadImagePtr& record) {
        if (auto vc = me.lock())
            vc->addPicture(record->smallImage, record->fullImage);
    });
}

void NewPostViewController::addPicture(const pf::ImagePtr& small, const pf::ImagePtr& full)
{
    auto image = WaitUploadImage::create();
    image->smallImage = small;
    image->fullImage = full;
    waitView->addImageOnView(image);
    // The grid row follows at once, so a picture opening a new row is not left below it.
    tableView->reloadData();
}

void NewPostViewController::newPostBoxViewDrawImage(NewPostBoxView&, const pf::ImagePtr& image)
{
    savePictureThenAdd(image);
}

void NewPostViewController::waitUploadImageviewDidRemovedPhotoBtn()
{
    tableView->reloadData();
}

// The draft.

void NewPostViewController::draftChanged()
{
    // One timer at a time: edits made while it is armed fold into it, and saveDraft then reads the
    // whole form. Example: three keystrokes within kDraftDelay lead to one write.
    if (!open_ || (draftTimer_ && draftTimer_->isValid()))
        return;
    draftTimer_ = pf::Timer::scheduled(kDraftDelay, false, self<NewPostViewController>(),
                                       [](NewPostViewController& vc) { vc.saveDraft(); });
}

void NewPostViewController::saveDraft()
{
    // Invalidating here covers direct calls such as the draft question's, so no timer write
    // follows, and the next edit can arm a new timer.
    if (draftTimer_)
        draftTimer_->invalidate();
    // While the topic travels, the form's draft is held with it and comes back if the send fails.
    if (heldDraft_.active())
        heldDraft_.keepForm(draftValues());
    else
        HeldDraft::write(draftValues());
}

pf::Json NewPostViewController::draftValues() const
{
    // An absent optional becomes JSON null, which HeldDraft::write turns into removing that key.
    auto text = [](const std::optional<std::string>& value) { return value ? pf::Json(*value) : pf::Json(); };
    return {{kDraftTitle, titleText->text()},
            {kDraftContent, contentTV->text()},
            {kDraftPindao, selectedPindao ? text(selectedPindao->name) : pf::Json()},
            {kDraftPindaoId, selectedPindao ? text(selectedPindao->pindaoId) : pf::Json()},
            {kDraftNiming, nimingSwitch ? nimingSwitch->isOn() : pf::UserDefaults::standard().boolean(kDraftNiming)}};
}

void NewPostViewController::removeDraft()
{
    auto& defaults = pf::UserDefaults::standard();
    for (const char* key : kDraftKeys)
        defaults.remove(key);
    defaults.synchronize();
}

bool NewPostViewController::hasSomethingToKeep() const
{
    // The location does not count. The channel counts only by its label's text, so a channel never
    // shown on screen does not.
    return !titleText->text().empty() || !contentTV->text().empty() || (pindaoLabel && !pindaoLabel->text().empty()) ||
           (nimingSwitch && nimingSwitch->isOn());
}

void NewPostViewController::back()
{
    // With nothing typed no question is asked: any held draft is discarded and the keys removed.
    if (!hasSomethingToKeep()) {
        open_ = false;
        heldDraft_.discard();
        removeDraft();
        dismissSelf();
        return;
    }
    draftAlert_ = pf::AlertView::create(YTLocalizable::localized("提示"), YTLocalizable::localized("您是否要保存草稿?"),
                                        self<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                        {YTLocalizable::localized("确定")});
    draftAlert_->show();
}

void NewPostViewController::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    const bool confirmed = index != alert.cancelButtonIndex();
    // The login and draft alerts share one delegate and are told apart by pointer; each is dropped
    // once it has been answered.
    if (&alert == loginAlert_.get()) {
        loginAlert_.reset();
        if (confirmed)
            Screens::perform("tologinWithVC", {}, shared());
        return;
    }
    if (&alert == draftAlert_.get()) {
        draftAlert_.reset();
        // "确定" keeps the form as a draft unless the topic is already out; "取消", or a topic already
        // out, discards the held draft and clears the keys.
        if (confirmed && !published_) {
            saveDraft();
        } else {
            heldDraft_.discard();
            removeDraft();
        }
        // open_ is cleared after saveDraft has run, so a refusal arriving later does not keep this
        // form's draft again.
        open_ = false;
        if (draftTimer_)
            draftTimer_->invalidate();
        dismissSelf();
    }
}

void NewPostViewController::dismissSelf()
{
    // Through its navigation controller the whole presented stack closes, not only this screen.
    if (auto nav = navigationController())
        nav->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

// Sending.

void NewPostViewController::sendPost()
{
    newPost();
}

void NewPostViewController::newPost()
{
    if (!VelmoUtil::isLogined()) {
        showNotLoggedIn();
        return;
    }
    std::string pictures;
    // Every picture must be uploaded. Their ids are joined with no separator, and a picture
    // without an id adds nothing.
    for (const auto& image : *waitView->imageList) {
        if (!image->isUploadSuccess) {
            // A failed picture is sent again only from its own mark in the grid.
            Praise::hudShowTextOnly(YTLocalizable::localized("图片还未上传完"), shared());
            return;
        }
        pictures += image->imageId.value_or("");
    }
    contentTV->resignFirstResponder();
    std::string body = contentTV->text();
    // The body is converted for emoji and then from words to faces; a missing result leaves it
    // empty, and the voice id and picture ids can still fill it.
    body = QNVFaceImage::wordToFace(QNVFaceImage::stringContainsEmoji(body)).value_or("");
    if (auto clip = boxView->waitUploadAudio; clip && clip->hasClip()) {
        if (!clip->isUploadSuccess) {
            Praise::hudShowTextOnly(YTLocalizable::localized("语音未上传完,请稍后重试！"), shared());
            return;
        }
        // The order in the body is text, then the voice clip's id, then the picture ids.
        body += clip->audioId.value_or("");
    }
    body += pictures;
    const std::string subject = QNVFaceImage::stringContainsEmoji(titleText->text());
    auto alert = [](const std::string& message) {
        pf::AlertView::create("", message, {}, YTLocalizable::localized("确定"))->show();
    };
    // The length is counted in UTF-16 units, so one character outside the Basic Multilingual Plane
    // counts as two.
    if (pf::utf16::length(subject) < 2) {
        alert(YTLocalizable::localized("标题最少输入2个字"));
        return;
    }
    if (body.empty()) {
        alert(YTLocalizable::localized("内容为空"));
        return;
    }
    // Only a channel without an id stops here; an empty id goes, and the server decides.
    if (!selectedPindao || !selectedPindao->pindaoId) {
        alert(YTLocalizable::localized("请选择") + QNAppSetting::standardSetting().pindaoName());
        return;
    }
    // A disabled button means a send is already in flight, and its answer turns the button back
    // on.
    if (!sendBarBtn->isEnabled())
        return;
    sendBarBtn->setEnabled(false);
    // The switch's state goes out also when its row is hidden: it then holds the draft's value.
    const bool niming = nimingSwitch && nimingSwitch->isOn();
    const std::string pindaoId = *selectedPindao->pindaoId;
    pf::Json params = ReplyBoxView::placeParameters(
        {{"uid", VelmoUtil::getUdidStr()}, {"subject", subject}, {"kind_id", pindaoId}, {"content", body}});
    // The topic's own place is the one chosen, not the device's address.
    params["addr"] = location.value_or("");
    // img_id is always "0"; the pictures travel as ids inside the content.
    params["img_id"] = "0";
    params["nm_post"] = niming ? "yes" : "no";
    // A composer opened while the topic travels must not find it as a draft.
    if (draftTimer_)
        draftTimer_->invalidate();
    // The timer is stopped first so that no pending write puts the keys back after begin has taken
    // them out.
    heldDraft_.begin(draftValues());
    // The answer counts whether or not the screen is still there (it may have been closed while
    // the topic was on its way): the event and the draft need no screen; the topic's page is
    // pushed only on a stack that is still there.
    NetRequest().urlStr(ApiUrl::publishTopicUrlStr(), params,
                        pf::keepBind(self<NewPostViewController>(), [niming, pindaoId](NewPostViewController& vc, const pf::Json& reply) {
                            vc.sendBarBtn->setEnabled(true);
                            // A ret of 0 is a refusal, and any other value is success.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                vc.notPublished();
                                VelmoUtil::showMsg(YTLocalizable::localized("原因") + ":" + ReplyBoxView::refusalReason(reply),
                                                   YTLocalizable::localized("发表新话题失败"));
                                return;
                            }
                            vc.published(reply, niming, pindaoId);
                        }));
}

void NewPostViewController::notPublished()
{
    // The form still open keeps its draft as it does while it is edited; one closed meanwhile
    // keeps it when its question was answered "确定".
    if (open_)
        heldDraft_.keepForm(draftValues());
    heldDraft_.finish(false);
}

void NewPostViewController::published(const pf::Json& reply, bool niming, const std::string& pindaoId)
{
    // The id in its text form, whatever came: a missing one reads "(null)", a null one "<null>",
    // and the event and the page carry that.
    const std::string postId = pf::json::describe(reply, "post_id");
    // The event carries the channel's id under pindao_name.
    pf::AnalyticsService::pageStats().event("sendPost",
                                            {{"pindao_name", pindaoId}, {"niming", niming ? "yes" : "no"}, {"post_id", postId}});
    // The draft goes, unless another composer wrote a newer one while the topic travelled.
    heldDraft_.finish(true);
    // The topic is out: from now on nothing of this form is kept as a draft, also when the
    // draft question, asked while the topic travelled, is answered "确定" afterwards.
    published_ = true;
    open_ = false;
    if (draftTimer_)
        draftTimer_->invalidate();
    // The page is pushed on the composer's own stack, and only while that stack is still there.
    pushPublishedTopic(navigationController(), postId);
}

void NewPostViewController::pushPublishedTopic(const std::shared_ptr<pf::NavigationController>& nav,
                                               const std::string& postId)
{
    // A composer closed meanwhile has no navigation controller: no page is made, which would
    // load (and count a visit) for nobody.
    if (!nav)
        return;
    auto page = Screens::make("PostViewController", {keys::postId(postId)});
    page->hidesBottomBarWhenPushed = true;
    // The back action holds the page only weakly, so the item stored in the page's navigation item
    // does not keep the page alive.
    std::weak_ptr<pf::ViewController> weakPage = page;
    auto backItem = pf::BarButtonItem::createWithImage(
        pf::Image::named("返回箭头.png"), pf::BarButtonItemStyle::Plain, [weakPage](pf::BarButtonItem&) {
            // Going back dismisses the navigation controller that holds the page, which closes the
            // topic page and the composer together.
            if (auto p = weakPage.lock())
                if (auto pageNav = p->navigationController())
                    pageNav->dismissViewControllerAnimated(true);
        });
    backItem->setImageInsets({0, -8, 0, 8});
    page->navigationItem()->setLeftBarButtonItem(backItem);
    nav->pushViewController(page, true);
}
