/*
 * Builds the inline voice player: a play/pause button, a seconds label and a progress bar. It
 * subscribes to the playback manager's progress notice. The handler moves the bar only for notices
 * carrying this view's audioID_. Finished notices reset the view whatever clip they name. Taps go
 * through playTapped, which starts or stops the shared manager, so only one clip plays across all
 * these views.
 */
#include "reading/QNAudioPlayView.h"

#include <cinttypes>
#include <cstdio>

#include "core/QNAppSetting.h"
#include "core/UIImageTint.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "reading/QNAudioPlayerManger.h"
#include "reading/ReadingNotifications.h"

std::shared_ptr<QNAudioPlayView> QNAudioPlayView::create(const pf::Rect& frame)
{
    std::shared_ptr<QNAudioPlayView> view(new QNAudioPlayView(frame));
    view->build();
    return view;
}

QNAudioPlayView::QNAudioPlayView(const pf::Rect& frame) : pf::View(frame) {}

void QNAudioPlayView::build()
{
    const pf::Rect b = bounds();

    auto button = pf::Button::create({0, 0, 44, 44});
    button->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("playButton.png")), pf::ControlState::Normal);
    button->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("playButton_selected.png")),
                     pf::ControlState::Highlighted);
    button->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("puaseButton.png")),
                     pf::ControlState::Selected);
    button->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    // shared_from_this needs the view already owned by a shared_ptr, which is why build runs from
    // create and not from the constructor.
    std::weak_ptr<QNAudioPlayView> weak = std::static_pointer_cast<QNAudioPlayView>(shared_from_this());
    button->addTarget(
        [weak](pf::Control&) {
            if (auto self = weak.lock())
                self->playTapped();
        },
        pf::ControlEvent::TouchUpInside);
    addSubview(button);
    playBtn = button;

    auto label = pf::Label::create({44, 0, 60, 44});
    label->setTextColor(pf::Color::rgb255(70, 74, 80));
    label->setFont(pf::Font::systemFontOfSize(12));
    addSubview(label);
    timeLabel = label;

    auto progress = pf::ProgressView::create(pf::Rect{0, b.height() - 8, b.width(), 2});
    progress->progressTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
    progress->trackTintColor = pf::Color::white(2.0 / 3);
    addSubview(progress);
    progressView = progress;

    pf::NotificationCenter::defaultCenter().observe<QNAudioPlayView>(
        std::static_pointer_cast<QNAudioPlayView>(shared_from_this()), kAudioPlayerPlayProcessNotification, nullptr,
        [](QNAudioPlayView& self, const pf::Notification& note) {
            const pf::Json& info = note.userInfo;
            // Progress is currentTime divided by duration; for example, 3 s of a 12 s clip gives
            // 0.25.
            if (pf::json::intValue(info, kAudioPlayerAudioIDKey) == self.audioID_) {
                const double duration = pf::json::doubleValue(info, kAudioPlayerDurationKey);
                // A clip without a player has no length yet: the bar stays empty.
                self.setProgress(duration > 0 ? pf::json::doubleValue(info, kAudioPlayerCurrentTimeKey) / duration : 0);
            }
            // A finished notice for any clip resets this view. Starting a new clip posts such a
            // notice, and that is how every other player gets deselected.
            if (pf::json::boolValue(info, kAudioPlayerFinishedKey)) {
                if (auto button = self.playBtn.lock())
                    button->setSelected(false);
                self.setProgress(0);
            }
        });
}

void QNAudioPlayView::setAudioLen(std::int64_t milliseconds)
{
    audioLen_ = milliseconds;
    if (auto label = timeLabel.lock()) {
        char text[32];
        // Integer division drops the milliseconds, so 12345 ms shows as "12" followed by a closing
        // quotation mark.
        std::snprintf(text, sizeof text, "%" PRId64 "\u201D", milliseconds / 1000);
        label->setText(text);
    }
}

void QNAudioPlayView::setProgress(double progress)
{
    if (auto bar = progressView.lock())
        bar->setProgress(progress);
}

void QNAudioPlayView::playTapped()
{
    auto button = playBtn.lock();
    if (!button)
        return;
    QNAudioPlayerManger& manager = QNAudioPlayerManger::sharedQNAudioPlayerManger();
    // The selected state stands for "this view's clip is playing".
    if (button->isSelected()) {
        // stopPlay posts no notice, so this view resets its own bar and button.
        manager.stopPlay();
        setProgress(0);
        button->setSelected(false);
    } else {
        setProgress(0);
        manager.startPlayWithAudioID(audioID_);
        // Selected only now: the start notice just posted deselects every player, this one too.
        button->setSelected(true);
    }
}
