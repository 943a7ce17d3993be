/*
 * Shows a voice clip as a tappable coloured bubble with the clip's length beside it. The factory
 * builds the subviews only once the view is owned, because the tap handler binds to a weak
 * reference of it. setClip stores the clip, refreshes the label and asks for layout, and
 * layoutSubviews sizes the bubble from the stored length.
 */
#include "reading/QNVoiceClipView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

std::shared_ptr<QNVoiceClipView> QNVoiceClipView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<QNVoiceClipView>(new QNVoiceClipView(frame));
    // build binds the tap through self<QNVoiceClipView>(), so it may only run once a shared
    // pointer owns the view.
    view->build();
    return view;
}

QNVoiceClipView::QNVoiceClipView(const pf::Rect& frame)
    : pf::View(frame)
{
}

void QNVoiceClipView::build()
{
    setBackgroundColor(pf::Color::clear());
    bubble_ = pf::Button::create({}, pf::ButtonType::Custom);
    bubble_->setBackgroundColor(pf::Color::rgb255(46, 139, 192));
    bubble_->setBackgroundColorForState(pf::Color::rgb255(30, 110, 160), pf::ControlState::Highlighted);
    bubble_->setCornerRadius(6);
    bubble_->setClipsToBounds(true);
    bubble_->setTitle("▶", pf::ControlState::Normal);
    bubble_->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    bubble_->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    bubble_->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    bubble_->setTitleEdgeInsets({0, 12, 0, 0});
    // Held weakly: a tap after the view is gone does nothing, and with no onPlay set the tap is
    // ignored.
    bubble_->addTarget(pf::weakBind(self<QNVoiceClipView>(), [](QNVoiceClipView& v) {
                           if (v.onPlay)
                               v.onPlay(v);
                       }),
                       pf::ControlEvent::TouchUpInside);
    addSubview(bubble_);
    lengthLabel_ = pf::Label::create();
    lengthLabel_->setFont(pf::Font::systemFontOfSize(12));
    lengthLabel_->setTextColor(pf::Color::rgb255(152, 153, 154));
    addSubview(lengthLabel_);
}

void QNVoiceClipView::setClip(std::int64_t audioID, std::int64_t audioLen)
{
    audioID_ = audioID;
    audioLen_ = audioLen;
    lengthLabel_->setText(lengthText());
    setNeedsLayout();
}

std::string QNVoiceClipView::lengthText() const
{
    // Milliseconds to whole seconds, rounded up: 1500 gives 2, 1000 gives 1, and zero or a
    // negative length gives 0.
    std::int64_t seconds = audioLen_ <= 0 ? 0 : (audioLen_ + 999) / 1000;
    return std::to_string(seconds) + "″";
}

void QNVoiceClipView::layoutSubviews()
{
    // The bubble grows with the clip, as a spoken message does, up to most of the width.
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    double seconds = static_cast<double>(audioLen_) / 1000.0;
    // Grows 4 points per second from 70, capped at the width less 50 but never below 70: a 10 s
    // clip is 110 wide, and in a 200-point view a 30 s clip stops at 150.
    double bubbleWidth = std::min(std::max(70.0, 70.0 + seconds * 4), std::max(70.0, w - 50));
    bubble_->setFrame({0, 6, bubbleWidth, h - 12});
    lengthLabel_->setFrame({bubbleWidth + 8, 0, 44, h});
}
