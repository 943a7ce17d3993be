#pragma once

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class Window;

// The running application as screens see it: the key window, the status bar, the icon badge
// and opening addresses outside the client. The phone stays upright; the status bar is
// drawn by the host and only remembers what it was asked.
class Application {
public:
    static Application& sharedApplication();

    std::shared_ptr<Window> keyWindow() const;

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
    InterfaceOrientation statusBarOrientation() const { return orientation_; }
    void setStatusBarOrientation(InterfaceOrientation o) { orientation_ = o; }
    Rect statusBarFrame() const { return {0, 0, kScreenWidth, statusBarHidden_ ? 0.0 : 20.0}; }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number < 0 ? 0 : number; }

    // Hands an address ("tel:", "http:") to the desktop; answers whether something took it.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // What the desktop does with an address (none when headless: only recorded).
    std::function<bool(const std::string& url)> urlOpener;
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // Touches are dropped while some part of the toolkit asks for it (a navigation controller
    // while a push or pop slides), so that a finger cannot act on a screen that is leaving or
    // not yet in place. Calls nest.
    void beginIgnoringInteractionEvents() { ++ignoring_; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

    // Back to the defaults (a test starting afresh).
    void reset();

private:
    Application() = default;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    int badge_ = 0;
    std::vector<std::string> opened_;
    int ignoring_ = 0;
    // Counts resets, so that a pause begun before one does not end a pause begun after it.
    std::uint64_t generation_ = 0;
    friend class InteractionPause;
};

// Ignores touches for as long as it lives.
class InteractionPause {
public:
    InteractionPause();
    ~InteractionPause();
    InteractionPause(const InteractionPause&) = delete;
    InteractionPause& operator=(const InteractionPause&) = delete;

private:
    std::uint64_t generation_;
};

}  // namespace pf
