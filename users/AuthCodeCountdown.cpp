/*
 * Keeps the remaining seconds in the button's own title. start writes "60" and schedules a
 * repeating one-second timer. Each tick reads the title back as a number and writes one less. The
 * tick that reads 0 writes the send text and invalidates the timer.
 */
#include "users/AuthCodeCountdown.h"

#include <string>

#include "core/YTLocalizable.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"

AuthCodeCountdown::~AuthCodeCountdown()
{
    stop();
}

void AuthCodeCountdown::start()
{
    // Stopping first means that a restart never leaves two timers driving the button.
    stop();
    auto button = button_.lock();
    if (!button)
        return;
    button->setTitle("60", pf::ControlState::Normal);
    authTimer_ = pf::Timer::scheduled(1.0, true, button, [this](pf::Button&) { tick(); });
}

void AuthCodeCountdown::stop()
{
    if (authTimer_)
        authTimer_->invalidate();
    authTimer_.reset();
}

bool AuthCodeCountdown::isRunning() const
{
    // After the last tick this is false, even though authTimer_ is still held until the next start
    // or stop.
    return authTimer_ && authTimer_->isValid();
}

void AuthCodeCountdown::tick()
{
    auto button = button_.lock();
    if (!button)
        return;
    // The count comes back from the title, so "3" becomes "2".
    const std::int64_t n = pf::json::intValue(pf::Json(button->titleForState(pf::ControlState::Normal)));
    if (n != 0) {
        button->setTitle(std::to_string(n - 1), pf::ControlState::Normal);
        return;
    }
    button->setTitle(YTLocalizable::localized("发送"), pf::ControlState::Normal);
    // The timer is firing: it is only invalidated here and let go at the next start or stop.
    authTimer_->invalidate();
}
