#pragma once

#include <memory>
#include <string>

namespace pf {
class ViewController;
}

// The toast of the whole program: a short text over a screen for one and a half seconds.
class Praise {
public:
    static constexpr double kShowSeconds = 1.5;
    static constexpr double kMargin = 10;

    // Shows `text` over the navigation controller of `delegate`; nothing when it has none.
    // Every call adds its own toast; earlier ones stay until their own time is up.
    static void hudShowTextOnly(const std::string& text, const std::shared_ptr<pf::ViewController>& delegate);
};
