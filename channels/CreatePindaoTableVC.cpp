/*
 * A table form that creates a channel, shows its details read-only, or edits it, chosen by
 * pindaoMode and whether a pindao was given. viewDidLoad builds the field views once and fills
 * their texts. cellForRowAtIndexPath then makes a new cell for each row and moves those same views
 * into it. Row taps open the photo picker, the setting chooser or the location chooser, whose
 * results return through didFinishPicking and the delegate methods into pindaoImageID,
 * settingValue and the labels. The button checks the form with formProblem, gathers formParameters
 * and sends a create or edit request, reporting on its own title.
 */
#include "channels/CreatePindaoTableVC.h"

#include "channels/ChannelText.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Pindao.h"
#include "core/PindaoSetting.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UploadImage.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

const pf::Color kCaption = pf::Color::rgb255(50, 55, 62);
const pf::Color kValue = pf::Color::rgb255(152, 153, 154);

// The form's picture before one is chosen (the channel rows' picture where the form's own is
// not installed).
pf::ImagePtr placeholderPicture()
{
    auto own = pf::Image::named("默认频道图片_创建频道_社区.png");
    return own ? own : pf::Image::named("频道默认图片.png");
}

std::string fixed6(double value)
{
    return pf::decimalText(value);
}

}  // namespace

std::shared_ptr<CreatePindaoTableVC> CreatePindaoTableVC::create()
{
    return std::shared_ptr<CreatePindaoTableVC>(new CreatePindaoTableVC());
}

// The button's resting title, put back after a failed send: the save or create word joined to the
// channel word.
std::string CreatePindaoTableVC::idleTitle() const { return channels::text(editMode_ ? "保存" : "创建") + channels::word(); }

// Makes every field view once. The cells only borrow them, so their texts and edits survive
// reloads.
void CreatePindaoTableVC::buildViews()
{
    pindaoIcoLab = channels::label(15, kCaption);
    pindaoImage = pf::ImageView::create();
    pindaoImage->setContentMode(pf::ContentMode::ScaleAspectFill);
    pindaoImage->setClipsToBounds(true);
    pindaoImage->setImage(placeholderPicture());
    pindaoNameLab = channels::label(15, kCaption);
    pindaoName = pf::TextField::create();
    pindaoName->setFont(pf::Font::systemFontOfSize(15));
    pindaoSettingLab = channels::label(15, kCaption);
    pindaoSettingLabel = channels::label(14, kValue);
    pindaoSettingLabel->setTextAlignment(pf::TextAlignment::Right);
    pindaoDescHiteLab = channels::label(15, kCaption);
    pindaoDesc = pf::TextView::create();
    pindaoDesc->setFont(pf::Font::systemFontOfSize(14));
    // The form is the description view's delegate, which is how textViewDidChange hears its edits.
    pindaoDesc->delegate = self<pf::TextViewDelegate>();
    pindaoDescHite = channels::label(14, pf::Color::rgb255(211, 211, 214));
    pindaoAddrLabel = channels::label(15, kCaption);
    pindaoAddr = channels::label(14, kValue);
    pindaoAddr->setTextAlignment(pf::TextAlignment::Right);
    createPindaoBtn = pf::Button::create();
}

void CreatePindaoTableVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    // pindaoMode is read here, so the caller must set it before the view loads. Mode 2 picks the
    // edit request even when no channel was given, and formProblem then refuses it.
    editMode_ = pindaoMode == 2;
    buildViews();
    // An empty back title for the screens pushed from this form.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto table = tableView();
    table->setBackgroundColor(pf::Color::rgb255(243, 245, 246));
    auto tap = pf::TapGestureRecognizer::create(
        pf::weakBind(self<CreatePindaoTableVC>(), [](CreatePindaoTableVC& vc, pf::GestureRecognizer&) { vc.hideKeyboard(); }));
    // Taps still reach the rows, so one tap both hides the keyboard and selects the row.
    tap->cancelsTouchesInView = false;
    table->addGestureRecognizer(tap);

    pindaoIcoLab->setText(channels::word() + channels::text("图标"));
    pindaoNameLab->setText(channels::word() + channels::text("名称"));
    pindaoName->setPlaceholder(channels::text("请输入") + channels::word() + channels::text("名称"));
    pindaoSettingLab->setText(channels::word() + channels::text("设定"));
    pindaoSettingLabel->setText(PindaoSetting::pindaoSettingTitleByValue(0));
    pindaoDescHiteLab->setText(channels::word() + channels::text("简介"));
    pindaoAddrLabel->setText(channels::text("所在位置"));
    pindaoAddr->setText(QNAppSetting::standardSetting().address());

    const pf::Color theme = QNAppSetting::standardSetting().themeColorOrDefault();
    // The theme colour is turned into a 2x2 image and set as the button's background.
    createPindaoBtn->setBackgroundImage(pf::Image::withColor(theme, {2, 2}), pf::ControlState::Normal);
    createPindaoBtn->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    createPindaoBtn->setCornerRadius(2);
    createPindaoBtn->setClipsToBounds(true);
    createPindaoBtn->setTitle(channels::text("创建") + channels::word(), pf::ControlState::Normal);
    createPindaoBtn->addTarget(pf::weakBind(self<CreatePindaoTableVC>(), [](CreatePindaoTableVC& vc, pf::Control&) {
                                   if (vc.editMode_)
                                       vc.requestEditPindao();
                                   else
                                       vc.requestCreatePindao();
                               }),
                               pf::ControlEvent::TouchUpInside);

    // A prompt, not a value: drawn as a disabled label's text.
    pindaoDescHite->setEnabled(false);
    pindaoDescHite->setAlpha(0.5);
    pindaoDescHite->setBackgroundColor(pf::Color::clear());
    pindaoDescHite->setText(channels::text("请输入") + channels::word() + channels::text("简介"));

    // Mode 1 with a channel is read-only: no button, locked inputs and no prompt. Mode 2 with a
    // channel fills the form for editing. Any other case stays a blank create form.
    if (pindaoMode == 1 && pindao) {
        setTitle(channels::word() + channels::text("信息"));
        createPindaoBtn->setHidden(true);
        pindaoName->setUserInteractionEnabled(false);
        pindaoDesc->setUserInteractionEnabled(false);
        pindaoDescHite->setHidden(true);
        showPindaoInfo();
    } else if (pindaoMode == 2 && pindao) {
        setTitle(channels::text("编辑") + channels::word());
        createPindaoBtn->setTitle(channels::alone("保存"), pf::ControlState::Normal);
        showPindaoInfo();
    }
}

void CreatePindaoTableVC::hideKeyboard()
{
    pindaoName->resignFirstResponder();
    pindaoDesc->resignFirstResponder();
}

void CreatePindaoTableVC::showPindaoInfo()
{
    // A missing image id reads as 0, which formProblem treats as no picture. Such a channel can
    // only be saved after a new picture is picked.
    setPindaoImageWithImageID(pf::json::intValue(pf::Json(pindao->imageId.value_or("0"))));
    pindaoName->setText(pindao->name.value_or(""));
    pindaoDesc->setText(pindao->desc.value_or(""));
    // The prompt is cleared even when the description is empty. It comes back only after an edit
    // empties the text.
    pindaoDescHite->setText("");
    pindaoAddr->setText(pindao->addr.value_or(""));
    pindaoSettingLabel->setText(PindaoSetting::pindaoSettingTitleByValue(pindao->statusValue));
    settingValue = pindao->statusValue;
}

void CreatePindaoTableVC::setPindaoImageWithImageID(std::int64_t imageId)
{
    // The id is kept before the picture loads, so the form counts a picture as chosen even if its
    // download fails.
    pindaoImageID = imageId;
    pindaoImage->setImageWithURL(ApiUrl::getImageUrlStrFromID(imageId, 120, 240),
                                 placeholderPicture());
}

int CreatePindaoTableVC::numberOfRowsInSection(pf::TableView&, int section)
{
    // Three sections: the icon row, four field rows (name, setting, description, location), and
    // the button.
    return section == 0 ? 1 : section == 1 ? 4 : 1;
}

double CreatePindaoTableVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return 80;
    // The description row is 110 tall to hold its caption (0 to 36) and the text view (30 to 106).
    if (indexPath.section == 1 && indexPath.row == 2)
        return 110;
    return indexPath.section == 2 ? 64 : 44;
}

std::shared_ptr<pf::TableViewCell> CreatePindaoTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                             const pf::IndexPath& indexPath)
{
    // Each row holds views of its own, so rows are made, not reused.
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    const double W = tableView.bounds().size.width;
    auto add = [&](const std::shared_ptr<pf::View>& view, const pf::Rect& frame) {
        // Each view is pulled from the cell it sat in before, since a reload makes new cells for
        // the same views.
        view->removeFromSuperview();
        view->setFrame(frame);
        cell->contentView()->addSubview(view);
    };
    const bool tappable = pindaoMode != 1;
    if (indexPath.section == 0) {
        add(pindaoIcoLab, {15, 0, 120, 80});
        // With W 320, the picture sits at x 230 when a disclosure arrow follows and at 245 when
        // read-only.
        add(pindaoImage, {W - 15 - 60 - (tappable ? 15 : 0), 10, 60, 60});
        if (tappable)
            cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    } else if (indexPath.section == 1) {
        switch (indexPath.row) {
        case 0:
            add(pindaoNameLab, {15, 0, 90, 44});
            add(pindaoName, {105, 0, W - 120, 44});
            break;
        case 1:
            add(pindaoSettingLab, {15, 0, 90, 44});
            // 30 points are left at the right for the arrow, 15 without it.
            add(pindaoSettingLabel, {105, 0, W - 105 - (tappable ? 30 : 15), 44});
            if (tappable)
                cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
            break;
        case 2:
            add(pindaoDescHiteLab, {15, 0, 90, 36});
            add(pindaoDesc, {10, 30, W - 20, 76});
            // The prompt is added after the text view, so it lies over the text view's top line.
            add(pindaoDescHite, {15, 38, W - 30, 18});
            break;
        default:
            add(pindaoAddrLabel, {15, 0, 90, 44});
            add(pindaoAddr, {105, 0, W - 105 - (tappable ? 30 : 15), 44});
            if (tappable)
                cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
        }
    } else {
        cell->setBackgroundColor(pf::Color::clear());
        cell->contentView()->setBackgroundColor(pf::Color::clear());
        add(createPindaoBtn, {15, 10, W - 30, 44});
    }
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    return cell;
}

void CreatePindaoTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    hideKeyboard();
    // In read-only mode a tap only hides the keyboard.
    if (pindaoMode == 1 && pindao)
        return;
    if (indexPath.section == 0 && indexPath.row == 0) {
        pickPhoto();
    } else if (indexPath.section == 1 && indexPath.row == 1) {
        // The chooser opens on the current settingValue and answers through pindaoSettingTableVC.
        open("PindaoSettingTableVC", channels::word() + channels::text("设定"),
             {keys::value(settingValue),
              keys::pindaoSettingDelegate(std::weak_ptr<PindaoSettingDelegate>(self<PindaoSettingDelegate>()))});
    } else if (indexPath.section == 1 && indexPath.row == 3) {
        // The chosen place comes back through selectLocationTVCSelectedLocation.
        open("SelectLocationTVC", channels::text("选择位置"),
             {keys::selectLocationDelegate(std::weak_ptr<SelectLocationDelegate>(self<SelectLocationDelegate>()))});
    }
}

void CreatePindaoTableVC::open(const std::string& screen, const std::string& title, const ScreenArgs& args)
{
    // Nothing happens when the registry returns no page or the form is not in a navigation
    // controller.
    auto page = Screens::make(screen, args);
    auto nav = navigationController();
    if (!page || !nav)
        return;
    page->setTitle(title);
    nav->pushViewController(page, true);
}

void CreatePindaoTableVC::pickPhoto()
{
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::PhotoLibrary);
    // Editing is on because only the edited image is uploaded.
    picker->allowsEditing = true;
    picker->onFinish = pf::weakBind(self<CreatePindaoTableVC>(), [](CreatePindaoTableVC& vc, const std::vector<pf::PickedImage>& picked) {
        vc.didFinishPicking(picked);
    });
    picker->present();
}

void CreatePindaoTableVC::didFinishPicking(const std::vector<pf::PickedImage>& picked)
{
    if (picked.empty() || !picked.front().edited) {
        pf::Log::info("编辑的图片为空!");
        return;
    }
    // The upload's error is not read; success is judged by the returned tag alone.
    UploadImage::uploadWithImage(picked.front().edited,
                                 pf::keepBind(self<CreatePindaoTableVC>(), [](CreatePindaoTableVC& vc, const std::optional<std::string>& tag,
                                                                             const std::optional<NetError>&) { vc.uploadFinished(tag); }));
}

void CreatePindaoTableVC::uploadFinished(const std::optional<std::string>& tag)
{
    // "[img:N]": the id sits between the five-character prefix and the closing bracket.
    if (!tag || tag->size() < 6 || tag->compare(0, 5, "[img:") != 0) {
        VelmoUtil::showMsg("", channels::text("图片上传失败"));
        return;
    }
    // A tag such as "[img:123]" is 9 characters, and substr(5, 3) gives "123". The six-character
    // floor leaves room for the prefix and the closing bracket.
    setPindaoImageWithImageID(pf::json::intValue(pf::Json(tag->substr(5, tag->size() - 6))));
}

void CreatePindaoTableVC::pindaoSettingTableVC(PindaoSettingTableVC&, const std::string& title, std::int32_t value)
{
    pindaoSettingLabel->setText(title);
    // Only the form keeps the new value. formParameters sends it as k_status, and
    // pindao->statusValue is left as it was.
    settingValue = value;
}

void CreatePindaoTableVC::selectLocationTVCSelectedLocation(SelectLocationTVC&, const std::optional<std::string>& name)
{
    pindaoAddr->setText(name.value_or(""));
    // Only edit mode with a channel stores the place and position on it. Create mode reads the
    // address label and the device's position when it sends.
    if (pindaoMode == 2 && pindao) {
        // The device's position goes with whatever place was picked, "不显示位置" too.
        const QNAppSetting& setting = QNAppSetting::standardSetting();
        pindao->gps_lng = setting.longitude();
        pindao->gps_lat = setting.latitude();
        pindao->addr = name.value_or("");
    }
}

void CreatePindaoTableVC::textViewDidChange(pf::TextView& view)
{
    // The prompt shows only while the description is empty.
    if (&view == pindaoDesc.get())
        pindaoDescHite->setText(view.text().empty() ? channels::text("请输入") + channels::word() + channels::text("简介") : std::string());
}

std::optional<std::string> CreatePindaoTableVC::formProblem(bool edit) const
{
    // Checks run in order, and the first failure is the message shown: login, the channel to edit,
    // name, description, then picture.
    if (!VelmoUtil::isLogined())
        return channels::text("您还未登录");
    // Only a channel without an id is unknown: an empty id is the server's to judge.
    if (edit && (!pindao || !pindao->pindaoId))
        return channels::text("未知的") + channels::word();
    if (pindaoName->text().empty())
        return channels::text("请输入") + channels::word() + channels::text("名");
    if (pindaoDesc->text().empty())
        return channels::text("请输入") + channels::word() + channels::text("简介");
    // An id of 0 means no picture was picked or the channel had none.
    if (pindaoImageID == 0)
        return channels::text("请选择") + channels::word() + channels::text("图片");
    return std::nullopt;
}

pf::Json CreatePindaoTableVC::formParameters(pf::Json leading) const
{
    // These keys are written over the leading object, so the edit request's id stays alongside
    // them.
    leading["uid"] = VelmoUtil::getUdidStr();
    leading["name"] = pindaoName->text();
    leading["desc"] = pindaoDesc->text();
    leading["app_kind"] = pf::Bundle::main().string("app_kind").value_or("");
    // Numbers go as decimal strings, for example a settingValue of 2 as "2".
    leading["img_id"] = std::to_string(pindaoImageID);
    leading["k_status"] = std::to_string(settingValue);
    leading["audio_id"] = "";
    leading["audio_len"] = "";
    return leading;
}

bool CreatePindaoTableVC::beginSending(bool edit)
{
    // The button stays enabled while its request runs: each tap that passes the checks sends.
    if (auto problem = formProblem(edit)) {
        Praise::hudShowTextOnly(*problem, self<CreatePindaoTableVC>());
        return false;
    }
    // The title shows progress until the reply replaces it with the failure, success or idle
    // title.
    createPindaoBtn->setTitle(channels::text(edit ? "保存中..." : "创建中..."), pf::ControlState::Normal);
    return true;
}

void CreatePindaoTableVC::sendingFailed(const pf::Json& reply, const char* what)
{
    pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
    // The server's reason reads as it came, a number as its digits; a reply without one (a
    // network failure) gives no reason.
    const pf::Json* msg = pf::json::find(reply, "msg");
    Praise::hudShowTextOnly(channels::text(what) + "：" + (msg ? pf::json::describe(*msg) : std::string()),
                            self<CreatePindaoTableVC>());
    // The idle title comes back so the next tap reads as create or save again.
    createPindaoBtn->setTitle(idleTitle(), pf::ControlState::Normal);
}

void CreatePindaoTableVC::requestCreatePindao()
{
    if (!beginSending(false))
        return;
    // Create starts from an empty object, edit from one holding the channel id.
    pf::Json parameters = formParameters(pf::Json::object());
    // The device's position, whatever place the form shows.
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    // Create sends the device's position as the setting's own strings. Edit sends the channel's
    // stored coordinates through fixed6.
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    parameters["loc_addr"] = pindaoAddr->text();
    NetRequest().urlStr(ApiUrl::createPindaoUrlStr(), parameters,
                        pf::keepBind(self<CreatePindaoTableVC>(), [](CreatePindaoTableVC& vc, const pf::Json& reply) {
                            // A ret of 0 is a failure; any other value counts as success.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                vc.sendingFailed(reply, "创建失败");
                                return;
                            }
                            // The form stays as it is: another tap creates again.
                            vc.createPindaoBtn->setTitle(channels::text("创建成功"), pf::ControlState::Normal);
                        }));
}

void CreatePindaoTableVC::requestEditPindao()
{
    if (!beginSending(true))
        return;
    // beginSending(true) has already required a channel with an id, so pindao is set here.
    pf::Json parameters = formParameters({{"id", pindao->pindaoId.value_or("")}});
    parameters["gps_edit"] = "true";
    parameters["gps_lng"] = fixed6(pindao->gps_lng);
    parameters["gps_lat"] = fixed6(pindao->gps_lat);
    parameters["addr"] = pindao->addr.value_or("");
    NetRequest().urlStr(ApiUrl::editPindaoUrlStr(), parameters,
                        pf::keepBind(self<CreatePindaoTableVC>(), [](CreatePindaoTableVC& vc, const pf::Json& reply) {
                            if (pf::json::intValue(reply, "ret") == 0) {
                                vc.sendingFailed(reply, "保存失败");
                                return;
                            }
                            vc.createPindaoBtn->setTitle(channels::text("保存成功"), pf::ControlState::Normal);
                            // After a save succeeds, the form pops itself off the navigation
                            // stack.
                            if (auto nav = vc.navigationController())
                                nav->popViewControllerAnimated(true);
                        }));
}
