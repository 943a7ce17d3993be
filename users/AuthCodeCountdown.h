#pragma once

#include <memory>

namespace pf {
class Button;
class Timer;
}  // namespace pf

// The 60-second countdown on an SMS code button: "60" at the start, one less every second on
// the run loop, "发送" again on the tick that finds "0". At most one timer drives the button; the
// button stays enabled, and a new start restarts at "60". The timer holds the button weakly
// and dies with its owner, so a screen that goes mid-count is released.
class AuthCodeCountdown {
public:
    AuthCodeCountdown() = default;
    AuthCodeCountdown(const AuthCodeCountdown&) = delete;
    AuthCodeCountdown& operator=(const AuthCodeCountdown&) = delete;
    ~AuthCodeCountdown();

    void setButton(const std::weak_ptr<pf::Button>& button) { button_ = button; }

    void start();
    // Stops the count; the button keeps the number it shows.
    void stop();
    bool isRunning() const;

private:
    void tick();

    std::weak_ptr<pf::Button> button_;
    std::shared_ptr<pf::Timer> authTimer_;
};
