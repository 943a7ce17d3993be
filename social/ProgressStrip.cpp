#include "social/ProgressStrip.h"

#include "core/QNAppSetting.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressView.h"

ProgressStrip::ProgressStrip(std::shared_ptr<pf::ProgressView> view) : view_(std::move(view)) {}

std::unique_ptr<ProgressStrip> ProgressStrip::install(pf::View& host)
{
    auto view = pf::ProgressView::create(pf::Rect{0, 0, host.bounds().width(), 2});
    view->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    view->progressTintColor = QNAppSetting::standardSetting().themeColorOrDefault();
    view->setHidden(true);
    host.addSubview(view);
    return std::make_unique<ProgressStrip>(view);
}

ProgressStrip::~ProgressStrip()
{
    stopTimer();
}

void ProgressStrip::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

bool ProgressStrip::isRunning() const
{
    return timer_ && timer_->isValid();
}

void ProgressStrip::start()
{
    view_->trackTintColor = pf::Color::clear();
    view_->setAlpha(0.6);
    view_->setProgress(0);
    view_->setHidden(false);
    stopTimer();
    // The strip's view owns the ticks: a strip that goes takes its timer with it.
    timer_ = pf::Timer::scheduled(kTick, true, view_, [this](pf::ProgressView&) { tick(kSlowStep, false); });
}

void ProgressStrip::end()
{
    stopTimer();
    timer_ = pf::Timer::scheduled(kTick, true, view_, [this](pf::ProgressView&) { tick(kFastStep, true); });
}

void ProgressStrip::tick(double step, bool hideAtEnd)
{
    view_->setProgress(std::min(1.0, view_->progress() + step));
    if (hideAtEnd && view_->progress() >= 1.0 - 1e-9) {
        // Only stopped here: the timer is the one firing, and is let go by the next start.
        timer_->invalidate();
        view_->setHidden(true);
    }
}
