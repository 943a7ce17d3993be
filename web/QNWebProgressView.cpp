/*
 * Animates the page-load bar with repeating 0.1 s timers instead of real progress. A start shows
 * the bar, clears isClose_ and steps the value up by velocity × 0.01 each tick until it reaches 1
 * or an end is signalled. An end sets isClose_ and runs on from the bar's current value with
 * animated steps, then hides the bar, unless a new start clears isClose_ first. isClose_ is the
 * only state the two kinds of loop share.
 */
#include "web/QNWebProgressView.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace {
constexpr double kStep = 0.1;
}

std::shared_ptr<QNWebProgressView> QNWebProgressView::create(const pf::Rect& frame)
{
    return std::shared_ptr<QNWebProgressView>(new QNWebProgressView(frame));
}

void QNWebProgressView::keep(std::shared_ptr<pf::Timer> loop)
{
    // Loops that have already stopped are dropped here, so the list only holds timers that may
    // still be running.
    std::erase_if(loops_, [](const std::shared_ptr<pf::Timer>& t) { return !t->isValid(); });
    loops_.push_back(std::move(loop));
}

void QNWebProgressView::startProgressWithVelocity(int velocity)
{
    setHidden(false);
    isClose_ = false;
    // The loop's own value, in single precision as the bar keeps it.
    auto value = std::make_shared<float>(0.0f);
    // Filled after scheduling so the callback can invalidate its own timer; as a weak pointer it
    // does not keep that timer alive.
    auto timer = std::make_shared<std::weak_ptr<pf::Timer>>();
    auto loop = pf::Timer::scheduled(kStep, true, self<QNWebProgressView>(), [value, velocity, timer](QNWebProgressView& bar) {
        auto stop = [&] {
            if (auto t = timer->lock())
                t->invalidate();
        };
        if (bar.isClose_) {
            stop();
            return;
        }
        // The value is shown before it is stepped, so the first tick shows 0. At the default
        // velocity of 1 the step is 0.01, which takes about ten seconds to reach 1.
        bar.setProgress(*value, false);
        *value = float(double(*value) + velocity * 0.01);
        if (*value >= 1)
            stop();
    });
    *timer = loop;
    keep(loop);
}

void QNWebProgressView::endProgressWithVelocity(int velocity)
{
    isClose_ = true;
    auto value = std::make_shared<float>(float(progress()));
    // The bar is already full, so it hides at once and no loop is started.
    if (*value >= 1) {
        setHidden(true);
        return;
    }
    auto timer = std::make_shared<std::weak_ptr<pf::Timer>>();
    auto loop = pf::Timer::scheduled(kStep, true, self<QNWebProgressView>(), [value, velocity, timer](QNWebProgressView& bar) {
        auto stop = [&] {
            if (auto t = timer->lock())
                t->invalidate();
        };
        // A new load started meanwhile: it owns the bar now.
        if (!bar.isClose_) {
            stop();
            return;
        }
        // At the default velocity of 10 the step is 0.1: from 0.3 the bar shows 0.3, 0.4 and so
        // on, and hides once the value reaches about 1.
        bar.setProgress(*value, true);
        *value = float(double(*value) + velocity * 0.01);
        if (*value >= 1) {
            bar.setHidden(true);
            stop();
        }
    });
    *timer = loop;
    keep(loop);
}
