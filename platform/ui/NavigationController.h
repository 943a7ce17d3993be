#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace pf {

class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewController& vc, bool animated) {}
    virtual void didShowViewController(NavigationController& nav, ViewController& vc, bool animated) {}
};

// A stack of screens under a navigation bar. Pushing slides the new screen in from the right
// (0.3 s when animated) and pops slide it out; the screens below get the appearance calls as
// they are covered and uncovered. A transition started while another one runs finishes the
// running one at once. While a transition slides, the window takes no touches.
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root = nullptr);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen (null when only the root is left).
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                      bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::weak_ptr<NavigationControllerDelegate> delegate;

    void loadView() override;
    // Lays out the bar and the top screen's view (the container calls it).
    void layoutContent();
    // The frame a screen's view gets in the container.
    Rect contentFrameFor(const ViewController& controller) const;
    // How much of `frame` the status bar, the navigation bar and the tab bar cover.
    EdgeInsets barsCovering(const Rect& frame) const;

    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

protected:
    NavigationController();
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    enum class Direction { Push, Pop, Replace };
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, Direction direction,
                    bool animated, std::vector<std::shared_ptr<ViewController>> removed);
    void finishRunningTransition();
    // Gives the screen's view its frame and its content scroll view the bars' insets.
    void placeContent(ViewController& controller);
    void updateBar();
    void updateTabBar();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::function<void()> pendingFinish_;
    std::uint64_t transitionGeneration_ = 0;
};

}  // namespace pf
