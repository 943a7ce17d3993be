/*
 * Builds the topic composer's keyboard bar and switches the body text view's input between the
 * keyboard and three panels: faces, voice recording and drawing. The three panel buttons share one
 * selection through toggle, which clears all three, selects the tapped one unless it was already
 * selected, and hands that panel or nullptr to showInputView. The keyboard button only clears them
 * and calls putKeyboardAway. Face picks edit contentTV directly, and bodyChanged passes the change
 * on to the text view's delegate. A recorded clip is kept in waitUploadAudio and flagged by
 * audioNumLabel, and a drawn image goes to dataDelegate.
 */
#include "writing/NewPostBoxView.h"

#include "core/Praise.h"
#include "core/UploadAudio.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

void NewPostBoxView::initSubviews()
{
    QNKeyboardToolView::initSubviews();
    auto me = self<NewPostBoxView>();
    // Each panel button is 40 by 40 at `x`, shows `image` normally and icons06.png when selected,
    // and its action is bound to `me` through pf::weakBind.
    auto make = [&](double x, const char* image, void (NewPostBoxView::*action)(pf::Control&)) {
        auto button = pf::Button::create({x, 0, 40, 40});
        button->setImage(pf::Image::named(image), pf::ControlState::Normal);
        button->setImage(pf::Image::named("icons06.png"), pf::ControlState::Selected);
        button->addTarget(pf::weakBind(me, action), pf::ControlEvent::TouchUpInside);
        addSubview(button);
        return button;
    };
    faceBtn = make(0, "icons01.png", &NewPostBoxView::clickedFaceBtn);
    voiceBtn = make(40, "icons05.png", &NewPostBoxView::clickedVoiceBtn);
    drawBtn = make(80, "draw.png", &NewPostBoxView::clickedDrawBtn);
    // The keyboard button sits against the right edge, 50 wide, starting 50 points in from the
    // bar's width; 4 down and 32 high, it is centred in a 40-point bar.
    keyboardBtn = pf::Button::create({bounds().size.width - 50, 4, 50, 32});
    keyboardBtn->setTitle("", pf::ControlState::Normal);
    keyboardBtn->setImage(pf::Image::named("icons06_2.png"), pf::ControlState::Normal);
    keyboardBtn->addTarget(pf::weakBind(me, [](NewPostBoxView& bar) { bar.keyboardBtnClick(); }),
                           pf::ControlEvent::TouchUpInside);
    addSubview(keyboardBtn);

    // The badge is a 10 by 10 red label at x 26 on the voice button; a corner radius of 5 with
    // clipping makes it round. It stays hidden until a clip is recorded.
    audioNumLabel = pf::Label::create({26, 0, 10, 10});
    audioNumLabel->setBackgroundColor(pf::Color::red());
    audioNumLabel->setTextColor(pf::Color::white());
    audioNumLabel->setFont(pf::Font::systemFontOfSize(12));
    audioNumLabel->setTextAlignment(pf::TextAlignment::Center);
    audioNumLabel->setCornerRadius(5);
    audioNumLabel->setClipsToBounds(true);
    audioNumLabel->setHidden(true);
    voiceBtn->addSubview(audioNumLabel);
}

void NewPostBoxView::toggle(const std::shared_ptr<pf::Button>& button,
                            const std::function<std::shared_ptr<pf::View>()>& panel)
{
    // Without a text view there is no input to switch, so the buttons keep their states.
    if (!contentTV)
        return;
    // The new state is read before the three are cleared. Example: faceBtn selected and tapped
    // again gives select = false, all three end up off, and showInputView gets nullptr.
    const bool select = !button->isSelected();
    for (const auto& b : {faceBtn, voiceBtn, drawBtn})
        b->setSelected(false);
    button->setSelected(select);
    // panel() runs only when selecting, so a panel is built no earlier than its first selection.
    showInputView(*contentTV, select ? panel() : nullptr);
}

void NewPostBoxView::clickedFaceBtn(pf::Control&)
{
    // A new face panel is made on every selection, while the audio and drawing panels are made
    // once and kept.
    toggle(faceBtn, [this] {
        auto panel = QNVFaceScrollView::create({0, 0, pf::kScreenWidth, 200});
        panel->setDelegate(self<QNVFaceScrollViewDelegate>());
        return std::static_pointer_cast<pf::View>(panel);
    });
}

void NewPostBoxView::clickedVoiceBtn(pf::Control&)
{
    toggle(voiceBtn, [this] {
        if (!audioView) {
            audioView = AudioRecordView::create({0, 0, 320, 200});
            audioView->delegate = self<AudioRecordDelegate>();
            // The recorder's own send button is hidden: the clip is kept here and newPost adds its
            // id to the topic's body.
            audioView->setHiddenSendBtn(true);
        }
        return std::static_pointer_cast<pf::View>(audioView);
    });
}

void NewPostBoxView::clickedDrawBtn(pf::Control&)
{
    toggle(drawBtn, [this] {
        if (!drawView) {
            drawView = DrawPictureView::create({0, 0, 320, 300});
            drawView->delegate = self<DrawPictureDelegate>();
        }
        return std::static_pointer_cast<pf::View>(drawView);
    });
}

void NewPostBoxView::keyboardBtnClick()
{
    if (!contentTV)
        return;
    for (const auto& b : {faceBtn, voiceBtn, drawBtn})
        b->setSelected(false);
    // The panel buttons are cleared first so none stays marked while the keyboard is back.
    putKeyboardAway(*contentTV);
}

void NewPostBoxView::keyboardWillShow(const pf::Notification& notification)
{
    auto host = delegate.lock();
    // Without a live host the rise is computed against nullptr.
    riseAboveKeyboard(notification, host ? host->view() : nullptr);
}

void NewPostBoxView::keyboardWillHide(const pf::Notification&)
{
    // moveTo takes the bar's top edge; at kScreenHeight the whole bar is below the screen. The
    // chat's MsgBoxView, by contrast, keeps its bar at the bottom.
    moveTo(pf::kScreenHeight);
}

void NewPostBoxView::faceScrollViewSelectedFaceName(QNVFaceScrollView*, const std::string& faceName)
{
    const std::string text = faceTextForFaceName(faceName);
    // An empty face text inserts nothing and reports no change.
    if (text.empty() || !contentTV)
        return;
    inputToInputTV(*contentTV, text);
    bodyChanged();
}

// contentTV is dereferenced unchecked; the caller tests it first.
void NewPostBoxView::bodyChanged()
{
    // Changes made in code tell nobody by themselves; the screen keeps its placeholder and draft.
    if (auto d = contentTV->delegate.lock())
        d->textViewDidChange(*contentTV);
}

void NewPostBoxView::faceScrollViewSelectedDeleteButton(QNVFaceScrollView*, pf::Button&)
{
    if (contentTV)
        contentTV->deleteBackward();
}

void NewPostBoxView::audioRecordViewCreatedAudio(AudioRecordView*, const std::string& path, std::int64_t)
{
    auto clip = WaitUploadAudio::uploadClip(path);
    // A clip that is missing or empty is ignored: an earlier clip stays attached.
    if (!clip)
        return;
    audioNumLabel->setHidden(false);
    // A new clip replaces the one attached before and shows the badge.
    waitUploadAudio = clip;
}

void NewPostBoxView::audioRecordViewWithCancelAudio(AudioRecordView*)
{
    audioNumLabel->setHidden(true);
    // Cancelling puts a new WaitUploadAudio from create() in place of null; newPost tests hasClip
    // as well as null.
    waitUploadAudio = WaitUploadAudio::create();
}

void NewPostBoxView::drawPictureViewUploadImage(DrawPictureView*, const pf::ImagePtr& image)
{
    auto d = dataDelegate.lock();
    // Nothing is passed on without both an image and a live data delegate. After a hand-over,
    // keyboardBtnClick clears the panel buttons.
    if (!image || !d)
        return;
    d->newPostBoxViewDrawImage(*this, image);
    keyboardBtnClick();
}
