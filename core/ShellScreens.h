#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

namespace pf {
class NavigationController;
}

// The screens of the other subsystems that the shell opens: the tab screens, the new-topic
// and log-in screens, the topic page and the advert's target. Each subsystem puts its own
// factory here when it lands; until then the shell shows an empty screen of that name with
// the title it was given, so the tab frame works on its own.
class ShellScreens {
public:
    struct PortalPage {
        bool isShowTitle = false;
        bool isShowBall = false;
        std::string urlStr;
    };
    using Factory = std::function<std::shared_ptr<pf::ViewController>()>;

    // Kind 0: the home screen, itself a navigation controller.
    static Factory home;
    // Kind 1: the community screen (plain table).
    static Factory community;
    // Kind 2: the own-profile screen (grouped table).
    static Factory ownProfile;
    // Kind 4: the photo wall, of one channel when `pindaoId` is not empty.
    static std::function<std::shared_ptr<pf::ViewController>(const std::string& pindaoId)> photoWall;
    // Kind 5: the portal web tab.
    static std::function<std::shared_ptr<pf::ViewController>(const PortalPage& page)> portal;
    // Reloads `screen`'s page when it is exactly the portal tab's screen; false otherwise.
    static std::function<bool(pf::ViewController& screen)> reloadPortal;
    // The new-topic screen.
    static Factory newPost;
    // Presents the log-in screen over `from`.
    static std::function<void(const std::shared_ptr<pf::ViewController>& from)> login;
    // The topic page of a topic id.
    static std::function<std::shared_ptr<pf::ViewController>(const std::string& postId)> topicPage;
    // Opens an advert's target from `from`: a portal channel or topic link, or a web page.
    // False when the address opens nothing.
    static std::function<bool(const std::string& url, const std::shared_ptr<pf::ViewController>& from)> openAdvertTarget;

    // Every factory back to the shell's own stand-ins (tests).
    static void reset();

    // `screen` in a new navigation controller whose left bar button shows "返回箭头.png"
    // (insets top 0, left -8, bottom 0, right 8) and closes it with `back`, or, without one,
    // dismisses the presented navigation controller.
    static std::shared_ptr<pf::NavigationController> wrapForPresentation(
        const std::shared_ptr<pf::ViewController>& screen, pf::BarButtonItemStyle style,
        std::function<void()> back = nullptr);
};

// The stand-in for a screen of a subsystem not built yet: an empty screen that says which
// screen it stands for.
class ShellPlaceholderViewController : public pf::ViewController {
public:
    static std::shared_ptr<ShellPlaceholderViewController> create(const std::string& screenClassName,
                                                                  const std::string& title);
    const std::string& screenClassName() const { return screenClassName_; }
    void viewDidLoad() override;

protected:
    ShellPlaceholderViewController() = default;

private:
    std::string screenClassName_;
};
