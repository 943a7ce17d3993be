/*
 * Builds the reply bar: voice, add and send buttons around a text view that grows with its text,
 * and swaps what shows under the text view between the keyboard and a panel (recorder, tile grid,
 * faces, pictures, doodle pad). initSubviews must run first, since every other method dereferences
 * the buttons and text view it creates. Pictures arrive from the album, the camera or the doodle
 * pad into one shared picture panel, and a picture-count notification keeps both picture badges
 * current. sendMessage checks that uploads have finished and builds the text; replyPost turns send
 * off until the answer; and updateView removes only what that reply took with it.
 */
#include "writing/ReplyBoxView.h"

#include <algorithm>
#include <cmath>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Praise.h"
#include "core/QNAppSetting.h"
#include "core/UIImageTint.h"
#include "core/UploadAudio.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"
#include "platform/text/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "reading/QNVFaceImage.h"
#include "writing/WritingNotifications.h"

namespace {

// A hidden, clipped label whose corner radius is half its side, so it draws as a circle: side 14
// gives radius 7.
std::shared_ptr<pf::Label> badge(double side)
{
    auto label = pf::Label::create({0, 0, side, side});
    label->setBackgroundColor(pf::Color::red());
    label->setTextColor(pf::Color::white());
    label->setFont(pf::Font::systemFontOfSize(12));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setCornerRadius(side / 2);
    label->setClipsToBounds(true);
    label->setHidden(true);
    return label;
}

// Puts the badge's centre 12 points right of and 12 points above the button's centre: a 40×44
// button gives (32, 10).
void centreBadge(pf::Label& label, const pf::View& button)
{
    const pf::Rect b = button.bounds();
    label.setCenter({b.size.width / 2 + 12, b.size.height / 2 - 12});
}

// Tile titles in grid order; clickedAddBtn builds the matching picture names in the same order, so
// the two must change together.
const char* const kTiles[] = {"表情", "图片", "拍照", "画板"};

}  // namespace

// Lays out one row: voice 0–40, add 40–80, text from 80 to W−50, send in the last 48 points. For W
// = 320 the text view spans 80–270 and send starts at 272.
void ReplyBoxView::initSubviews()
{
    QNKeyboardToolView::initSubviews();
    const double W = bounds().size.width;
    auto me = self<ReplyBoxView>();

    voiceBtn = pf::Button::create({0, 0, 40, kHeight});
    voiceBtn->setImage(pf::Image::named("语音_回复.png"), pf::ControlState::Normal);
    voiceBtn->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("语音_回复_s.png")), pf::ControlState::Selected);
    voiceBtn->addTarget(pf::weakBind(me, &ReplyBoxView::record), pf::ControlEvent::TouchUpInside);
    addSubview(voiceBtn);
    audioNumLabel = badge(10);
    voiceBtn->addSubview(audioNumLabel);

    addBtn = pf::Button::create({40, 0, 40, kHeight});
    addBtn->setImage(pf::Image::named("添加_回复.png"), pf::ControlState::Normal);
    addBtn->setImage(pf::Image::named("添加_回复_h.png"), pf::ControlState::Highlighted);
    addBtn->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("添加_回复_s.png")), pf::ControlState::Selected);
    addBtn->addTarget(pf::weakBind(me, &ReplyBoxView::clickedAddBtn), pf::ControlEvent::TouchUpInside);
    addSubview(addBtn);
    imageNumLabel = badge(14);
    addBtn->addSubview(imageNumLabel);

    inputTV = pf::TextView::create({80, 5, W - 130, 34});
    inputTV->setFont(pf::Font::systemFontOfSize(15));
    inputTV->setCornerRadius(5);
    inputTV->setClipsToBounds(true);
    inputTV->setBorderWidth(1);
    inputTV->setBorderColor(pf::Color::rgb255(233, 233, 233));
    inputTV->delegate = self<pf::TextViewDelegate>();
    auto tap = pf::TapGestureRecognizer::create(pf::weakBind(me, [](ReplyBoxView& box) { box.clickedInputView(); }));
    // The tap must not swallow the touch, so the text view still takes focus while the tap puts
    // the keyboard back in place of any panel.
    tap->cancelsTouchesInView = false;
    inputTV->addGestureRecognizer(tap);
    addSubview(inputTV);

    sendBtn = pf::Button::create({W - 48, 0, 48, kHeight});
    sendBtn->setImage(pf::Image::named("发表.png"), pf::ControlState::Normal);
    sendBtn->setImage(pf::Image::named("发表.png"), pf::ControlState::Highlighted);
    sendBtn->addTarget(pf::weakBind(me, [](ReplyBoxView& box) { box.sendMessage(); }), pf::ControlEvent::TouchUpInside);
    addSubview(sendBtn);
    // Badges are centred from the button bounds, so this runs only after all the buttons have
    // their frames.
    placeBadges();

    // Each change in the picture panel's list posts its new count, which changeImageNumLabelValue
    // shows on both picture badges.
    pf::NotificationCenter::defaultCenter().observe<ReplyBoxView>(
        me, kWaitUploadImageViewImageListChange, nullptr,
        [](ReplyBoxView& box, const pf::Notification& n) { box.changeImageNumLabelValue(n); });
}

void ReplyBoxView::placeBadges()
{
    centreBadge(*audioNumLabel, *voiceBtn);
    centreBadge(*imageNumLabel, *addBtn);
}

void ReplyBoxView::keyboardWillShow(const pf::Notification& notification)
{
    auto h = host();
    // A host that has gone gives a null view rather than skipping the rise.
    riseAboveKeyboard(notification, h ? h->view() : nullptr);
}

void ReplyBoxView::keyboardWillHide(const pf::Notification&)
{
    // Parks the bar at the screen height, just below the visible screen, while the keyboard is
    // down.
    moveTo(pf::kScreenHeight);
}

void ReplyBoxView::showPanel(const std::shared_ptr<pf::View>& panel)
{
    // Every panel goes in as the text view's input view; a null panel gives the keyboard back.
    showInputView(*inputTV, panel);
}

// Voice and add are exclusive: selecting one clears the other. Turning voice off returns the
// keyboard.
void ReplyBoxView::record(pf::Control&)
{
    addBtn->setSelected(false);
    voiceBtn->setSelected(!voiceBtn->isSelected());
    if (!voiceBtn->isSelected()) {
        showPanel(nullptr);
        return;
    }
    // The recorder is made once and kept until a reply takes its clip; updateView then drops it,
    // so the next tap makes a fresh one.
    if (!audioView) {
        audioView = AudioRecordView::create({0, 0, 320, 200});
        audioView->delegate = self<AudioRecordDelegate>();
        audioView->setHiddenSendBtn(true);
    }
    showPanel(audioView);
}

void ReplyBoxView::clickedAddBtn(pf::Control&)
{
    voiceBtn->setSelected(false);
    addBtn->setSelected(!addBtn->isSelected());
    if (!addBtn->isSelected()) {
        showPanel(nullptr);
        return;
    }
    if (!addView) {
        addView = pf::View::create({0, 0, bounds().size.width, 200});
        addView->setBackgroundColor(pf::Color::rgb255(251, 251, 251));
        // Spreads four 50-point tiles with 20 points left at each edge: the last tile starts at 20
        // + 3·((W−240)/3 + 50) = W − 70. For W = 320 the step is about 76.7 and the tiles start at
        // 20, 96.7, 173.3 and 250.
        const double step = (pf::kScreenWidth - 240) / 3 + 50;
        auto me = self<ReplyBoxView>();
        for (int i = 0; i < 4; ++i) {
            // i/4 is integer division and is 0 for all four tiles, so they sit in one row at y 15.
            auto tile = pf::Button::create({20 + i * step, 15.0 + (i / 4) * 70, 50, 75});
            const std::string name = kTiles[i];
            const std::string picture = std::string(i == 0 ? "表情" : i == 1 ? "图片" : i == 2 ? "拍照" : "画板") + "_添加";
            tile->setImage(pf::Image::named(picture + ".png"), pf::ControlState::Normal);
            tile->setImage(pf::Image::named(picture + "_h.png"), pf::ControlState::Highlighted);
            tile->setTitle(YTLocalizable::alone(name), pf::ControlState::Normal);
            tile->setTitleColor(pf::Color::rgb255(107, 113, 120), pf::ControlState::Normal);
            tile->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
            tile->setImageEdgeInsets({-15, 0, 0, 0});
            tile->setTitleEdgeInsets({55, -52, 0, 0});
            tile->addTarget(pf::weakBind(me, &ReplyBoxView::clickedAddViewInBtn), pf::ControlEvent::TouchUpInside);
            addView->addSubview(tile);
            // The picture tile gets the second badge, at its top right. It is filled here with the
            // current count because the count notification only arrives on a later change.
            if (i == 1) {
                imageNumLabel2 = badge(14);
                imageNumLabel2->setFrame({43, 0, 14, 14});
                tile->addSubview(imageNumLabel2);
                if (imageView && !imageView->imageList->empty()) {
                    imageNumLabel2->setText(std::to_string(imageView->imageList->size()));
                    imageNumLabel2->setHidden(false);
                }
            }
        }
    }
    showPanel(addView);
}

void ReplyBoxView::clickedAddViewInBtn(pf::Control& tile)
{
    // The handler is chosen by comparing the tile's title text; a title that matches none of the
    // four does nothing.
    const std::string title = static_cast<pf::Button&>(tile).titleForState(pf::ControlState::Normal);
    if (title == YTLocalizable::localized("表情"))
        clickedFaceBtn();
    else if (title == YTLocalizable::alone("图片"))
        clickedImageBtn();
    else if (title == YTLocalizable::localized("拍照"))
        clickedCameraBtn();
    else if (title == YTLocalizable::localized("画板"))
        clickedDrawBtn();
}

void ReplyBoxView::clickedFaceBtn()
{
    // A new face panel is made on every tap; none is cached.
    auto panel = QNVFaceScrollView::create({0, 0, pf::kScreenWidth, 200});
    panel->setDelegate(self<QNVFaceScrollViewDelegate>());
    showPanel(panel);
}

void ReplyBoxView::ensureImageView()
{
    if (imageView)
        return;
    // The delegate link routes the panel's add-photo button to pickPhoto.
    imageView = WaitUploadImageView::create({0, 0, 320, 200});
    imageView->delegate = self<WaitUploadImageDelegate>();
}

void ReplyBoxView::clickedImageBtn()
{
    ensureImageView();
    imageView->setBackgroundColor(pf::Color::rgb255(251, 251, 251));
    showPanel(imageView);
}

void ReplyBoxView::clickedCameraBtn()
{
    // The picture panel must exist before the camera returns, because the shot is added straight
    // into it.
    ensureImageView();
    takePhoto();
}

void ReplyBoxView::clickedDrawBtn()
{
    if (!drawView) {
        drawView = DrawPictureView::create({0, 0, 320, 300});
        drawView->delegate = self<DrawPictureDelegate>();
    }
    showPanel(drawView);
}

void ReplyBoxView::clickedInputView()
{
    showPanel(nullptr);
}

void ReplyBoxView::textViewDidChange(pf::TextView& view)
{
    // Content height is truncated to whole points before it sizes the bar.
    changReplyBoxViewHeightWithHeight(static_cast<int>(view.contentSize().height));
}

void ReplyBoxView::changReplyBoxViewHeightWithHeight(int height)
{
    // Heights below 1 or above kMaxTextHeight (80) leave the bar as it is, so the text view
    // scrolls instead of growing further.
    if (height < 1 || height > kMaxTextHeight)
        return;
    // The bottom edge stays put and the bar grows upward: from y 500, height 44, a text height of
    // 50 gives a bar of 60 at y 484.
    const double barHeight = height + 10;
    pf::Rect f = frame();
    f.origin.y += f.size.height - barHeight;
    f.size.height = barHeight;
    setFrame(f);
    for (const auto& button : {voiceBtn, addBtn, sendBtn}) {
        pf::Rect b = button->frame();
        b.size.height = barHeight;
        button->setFrame(b);
    }
    placeBadges();
    pf::Rect t = inputTV->frame();
    t.size.height = height;
    inputTV->setFrame(t);
}

void ReplyBoxView::faceScrollViewSelectedFaceName(QNVFaceScrollView*, const std::string& faceName)
{
    // A face name with no text form inserts nothing.
    const std::string text = faceTextForFaceName(faceName);
    if (text.empty())
        return;
    inputToInputTV(*inputTV, text);
    // Resizes the bar for the inserted face text the same way typing does.
    textViewDidChange(*inputTV);
}

void ReplyBoxView::faceScrollViewSelectedDeleteButton(QNVFaceScrollView*, pf::Button&)
{
    inputTV->deleteBackward();
}

void ReplyBoxView::waitUploadImageViewdidClickedAddPhotoBtn()
{
    pickPhoto();
}

void ReplyBoxView::pickPhoto()
{
    auto h = host();
    // Without a host there is nothing to present the picker from, so nothing opens.
    if (!h)
        return;
    ensureImageView();
    inputTV->resignFirstResponder();
    // Up to nine whatever the panel holds; the panel itself keeps no more than nine.
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::PhotoLibrary);
    picker->title = YTLocalizable::localized("照片");
    picker->selectionLimit = static_cast<int>(QNWaitUploadImageView::kMaxImages);
    auto me = weakSelf<ReplyBoxView>();
    // When the album returns, the pictures join the panel first; once the picker is dismissed, the
    // box goes back on the host and shows the picture panel. Neither step runs if the box has
    // gone.
    picker->onFinish = [me](const std::vector<pf::PickedImage>& pictures) {
        if (auto box = me.lock()) {
            box->addPicked(pictures);
            box->dismissPicker([me] {
                if (auto b = me.lock()) {
                    b->backOnHost();
                    b->clickedImageBtn();
                }
            });
        }
    };
    picker->onCancel = [me] {
        if (auto box = me.lock()) {
            box->dismissPicker(nullptr);
            box->backOnHost();
        }
    };
    picker->present();
}

void ReplyBoxView::addPicked(const std::vector<pf::PickedImage>& pictures)
{
    ensureImageView();
    for (const auto& picked : pictures)
        imageView->addImageOnView(WaitUploadImage::fromPicked(picked));
}

void ReplyBoxView::dismissPicker(std::function<void()> then)
{
    // The host dismisses what it presents (the picker), animated; `then` once it has gone. A
    // host that presents nothing has nothing to dismiss: the box is back on it at once.
    auto h = host();
    if (!h)
        return;
    // Walks the host and its parents; if any of them is presenting something, the host is asked to
    // dismiss.
    for (auto c = h; c; c = c->parentViewController())
        if (c->presentedViewController()) {
            h->dismissViewControllerAnimated(true, std::move(then));
            return;
        }
    if (then)
        then();
}

void ReplyBoxView::backOnHost()
{
    if (auto h = host()) {
        // Puts the box back into the host's view and gives the text view focus again, which brings
        // the bar back up.
        h->view()->addSubview(shared());
        inputTV->becomeFirstResponder();
    }
}

void ReplyBoxView::takePhoto()
{
    inputTV->resignFirstResponder();
    if (!pf::ImagePicker::isSourceTypeAvailable(pf::ImagePickerSource::Camera)) {
        pf::Log::warning("takePhoto catch exception:%s", "no camera");
        // Shown as written, without the language bundle.
        pf::AlertView::create("无法打开相机", "可能是由于您使用的是虚拟机", {}, "取消", {"确定"})->show();
        return;
    }
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::Camera);
    auto me = weakSelf<ReplyBoxView>();
    // Only the first picture taken is used, and an empty result does nothing.
    picker->onFinish = [me](const std::vector<pf::PickedImage>& pictures) {
        auto box = me.lock();
        if (!box || pictures.empty())
            return;
        // The record is added whenever throughAlbum calls back, separately from the dismissal
        // below, so it may land after the panel is already showing.
        WaitUploadImage::throughAlbum(pictures.front().original, [me](const WaitUploadImagePtr& record) {
            if (auto b = me.lock()) {
                b->ensureImageView();
                b->imageView->addImageOnView(record);
            }
        });
        box->dismissPicker([me] {
            if (auto b = me.lock()) {
                b->backOnHost();
                b->clickedImageBtn();
            }
        });
    };
    picker->onCancel = [me] {
        if (auto box = me.lock())
            box->backOnHost();
    };
    picker->present();
}

void ReplyBoxView::drawPictureViewUploadImage(DrawPictureView*, const pf::ImagePtr& image)
{
    if (!image)
        return;
    // The drawing serves as both the small and the full image.
    auto record = WaitUploadImage::create();
    record->smallImage = image;
    record->fullImage = image;
    // Showing the picture panel first ensures imageView exists before the record is added.
    clickedImageBtn();
    imageView->addImageOnView(record);
}

void ReplyBoxView::changeImageNumLabelValue(const pf::Notification& notification)
{
    // Counts below 1 hide the badges. The second badge stays null until the tile grid is first
    // built, so it is skipped until then.
    const std::int64_t n = pf::json::intValue(notification.userInfo, kWaitUploadImageViewNumStr);
    for (const auto& label : {imageNumLabel, imageNumLabel2}) {
        if (!label)
            continue;
        label->setHidden(n < 1);
        if (n >= 1)
            label->setText(std::to_string(n));
    }
}

void ReplyBoxView::audioRecordViewCreatedAudio(AudioRecordView*, const std::string& path, std::int64_t)
{
    // A new clip replaces any earlier one and shows the voice badge.
    auto clip = WaitUploadAudio::uploadClip(path);
    // A clip that is missing or empty is ignored: an earlier clip stays attached.
    if (!clip)
        return;
    audioNumLabel->setHidden(false);
    waitUploadAudio = clip;
}

void ReplyBoxView::audioRecordViewWithCancelAudio(AudioRecordView*)
{
    audioNumLabel->setHidden(true);
    // An empty record replaces the clip rather than null. It has no clip, so sendMessage skips it,
    // and it is a different object from any clip sent, so updateView keeps the recorder.
    waitUploadAudio = WaitUploadAudio::create();
}

// Pictures are checked first: one still uploading stops the send with a toast, and the keyboard
// stays. The body is the face-converted text, then the clip id, then the picture ids, joined
// directly: text "hi", clip A and pictures P1, P2 give "hiAP1P2".
void ReplyBoxView::sendMessage()
{
    voiceBtn->setSelected(false);
    addBtn->setSelected(false);
    std::string pictures;
    if (imageView) {
        for (const auto& image : *imageView->imageList) {
            if (!image->isUploadSuccess) {
                Praise::hudShowTextOnly(YTLocalizable::localized("图片还未上传完"), host());
                return;
            }
            pictures += image->imageId.value_or("");
        }
    }
    inputTV->resignFirstResponder();
    std::string text = QNVFaceImage::wordToFace(inputTV->text()).value_or("");
    if (waitUploadAudio && waitUploadAudio->hasClip()) {
        if (!waitUploadAudio->isUploadSuccess) {
            Praise::hudShowTextOnly(YTLocalizable::localized("语音未上传完,请稍后重试！"), host());
            return;
        }
        text += waitUploadAudio->audioId.value_or("");
    }
    text += pictures;
    replyPost(text);
}

bool ReplyBoxView::beginPost(const std::string& text)
{
    // The text already carries the ids, so a reply made only of pictures or a clip passes this
    // check.
    if (text.empty()) {
        pf::AlertView::create("", YTLocalizable::localized("输入内容为空!"), {}, YTLocalizable::localized("确定"))->show();
        return false;
    }
    // One request at a time: send stays off until the answer.
    if (!sendBtn->isEnabled())
        return false;
    // content holds the text being sent until updateView resets it.
    content = text;
    sendBtn->setEnabled(false);
    return true;
}

pf::Json ReplyBoxView::placeParameters(pf::Json params)
{
    auto& setting = QNAppSetting::standardSetting();
    // These keys are always set, overwriting any value the caller passed under them.
    params["xid"] = "";
    params["xkind"] = "";
    params["xlen"] = "";
    params["gps_lng"] = setting.longitudeStr();
    params["gps_lat"] = setting.latitudeStr();
    params["addr"] = setting.address();
    return params;
}

std::string ReplyBoxView::refusalReason(const pf::Json& reply)
{
    const pf::Json* msg = pf::json::find(reply, "msg");
    return msg ? pf::json::describe(*msg) : YTLocalizable::localized("网络连接失败");
}

void ReplyBoxView::replyPost(const std::string& text)
{
    if (!beginPost(text))
        return;
    const pf::Json params =
        placeParameters({{"post_id", postId}, {"content", text}, {"uid", VelmoUtil::getUdidStr()}});
    // The box waits for its answer also when its page has closed meanwhile; the page, when it is
    // still there, hears how it went.
    NetRequest().urlStr(ApiUrl::replyPlusUrlStr(), params, pf::keepBind(self<ReplyBoxView>(), [sent = sending()](ReplyBoxView& box, const pf::Json& reply) {
        // Send is turned back on before either delegate call, whether the reply went through or
        // not.
        box.sendBtn->setEnabled(true);
        // A "ret" other than 0 means the reply went through; 0 is handled as a refusal.
        if (pf::json::intValue(reply, "ret") != 0) {
            box.updateView(sent);
            if (auto d = box.replyDelegate.lock())
                d->finishedReplyWithReplyBoxView(box);
        } else {
            pf::Log::warning("reply refused: %s", pf::json::describe(reply).c_str());
            if (auto d = box.replyDelegate.lock())
                d->failedReplyWithReplyBoxView(box, refusalReason(reply));
        }
    }));
}

ReplyBoxView::SentReply ReplyBoxView::sending() const
{
    // Copies the picture list as it is now; the clip keeps its pointer identity, which updateView
    // compares.
    return {inputTV->text(), imageView ? *imageView->imageList : std::vector<WaitUploadImagePtr>{}, waitUploadAudio};
}

// The end of the typed text is found in UTF-16 units for the caret and in bytes for substr, so
// both the text and the caret move by the same characters.
void ReplyBoxView::updateView(const SentReply& sent)
{
    // The send put the box away; open at the answer, it is open because the user came back to
    // write on, and it stays open for them.
    const bool writing = inputTV->isFirstResponder();
    const auto shown = inputTV->inputView();
    std::vector<std::shared_ptr<pf::View>> dropped;
    // The pictures that went leave the panel; the panel goes once none is left.
    if (imageView) {
        imageView->removeImages(sent.pictures);
        if (imageView->imageList->empty()) {
            dropped.push_back(imageView);
            imageView.reset();
        }
    }
    if (!imageView)
        for (const auto& label : {imageNumLabel, imageNumLabel2})
            if (label)
                label->setHidden(true);
    content.reset();
    // Of the text only what went is taken out. While the box still begins with the sent text,
    // what follows it was written since and stays; a text changed anywhere else is the user's
    // own now and stays as it is, so nothing they wrote is ever lost.
    const std::string now = inputTV->text();
    if (!sent.typed.empty() && now.starts_with(sent.typed)) {
        const pf::TextRange caret = inputTV->selectedRange();
        const std::size_t cut = pf::utf16::length(sent.typed);
        inputTV->setText(now.substr(sent.typed.size()));
        if (writing) {
            // Shifts the caret back over the removed text and clamps it to 0. With sent "abc" and
            // the box holding "abcde" with the caret at 5, the text becomes "de" and the caret
            // sits at 2. A caret at 1, inside the sent part, goes to 0.
            const std::size_t from = std::max(caret.location, cut) - cut;
            inputTV->setSelectedRange({from, std::max(caret.end(), cut) - cut - from});
        }
    }
    if (inputTV->text().empty())
        changReplyBoxViewHeightWithHeight(34);
    else
        textViewDidChange(*inputTV);
    // The clip that went goes with the recorder that shows it; one recorded or cancelled since
    // stays, with its recorder.
    if (waitUploadAudio == sent.clip) {
        audioNumLabel->setHidden(true);
        dropped.push_back(audioView);
        audioView.reset();
        waitUploadAudio.reset();
    }
    // A panel that went gives way to the keyboard.
    if (!writing || (shown && std::find(dropped.begin(), dropped.end(), shown) != dropped.end())) {
        inputTV->setInputView(nullptr);
        inputTV->reloadInputViews();
    }
    if (!writing)
        inputTV->resignFirstResponder();
}
