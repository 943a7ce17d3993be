#pragma once

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class NavigationController;
class NavigationItem;
class ScrollView;
class TabBarController;
class TabBarItem;

enum class InterfaceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
namespace InterfaceOrientationMask {
constexpr unsigned Portrait = 1 << 1;
constexpr unsigned PortraitUpsideDown = 1 << 2;
constexpr unsigned LandscapeRight = 1 << 3;
constexpr unsigned LandscapeLeft = 1 << 4;
constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
constexpr unsigned All = Portrait | PortraitUpsideDown | Landscape;
constexpr unsigned AllButUpsideDown = Portrait | Landscape;
}  // namespace InterfaceOrientationMask

enum class StatusBarStyle { Default, LightContent };

// Which edges a controller's view extends under (the bars).
namespace RectEdge {
constexpr unsigned None = 0;
constexpr unsigned Top = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Bottom = 1 << 2;
constexpr unsigned Right = 1 << 3;
constexpr unsigned All = Top | Left | Bottom | Right;
}  // namespace RectEdge

// A screen: owns a view made lazily (loadView, then viewDidLoad), follows the appearance life
// cycle (will/did appear, will/did disappear, called once each per transition, passed on to the
// visible children), and takes part in containment and modal presentation.
class ViewController : public Responder {
public:
    static std::shared_ptr<ViewController> create();
    ~ViewController() override;

    std::shared_ptr<ViewController> shared()
    {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    void setView(const std::shared_ptr<View>& view);
    bool isViewLoaded() const { return view_ != nullptr; }
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Whether the view is on screen (appeared and not yet disappearing).
    bool isVisible() const { return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing; }

    const std::string& title() const { return title_; }
    // Also becomes the navigation item's and the tab bar item's title.
    virtual void setTitle(const std::string& title);
    std::shared_ptr<NavigationItem> navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(const std::shared_ptr<TabBarItem>& item);

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    // True once this screen, or a container it sits in, was popped, dismissed or taken out of
    // its container, until it is placed again. A reply keeps its screen alive and may come back
    // to it then: pushing, popping, presenting or dismissing from such a screen does nothing.
    bool hasLeftItsStack() const;

    // Modal presentation. Presenting from a screen inside containers presents from the
    // outermost one; the presented screen covers the window (slides up when animated) and the
    // completion runs once it is in place.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this screen presented, or this screen if it was presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // Layout flags. The bars are translucent: a screen's view reaches under them unless it
    // leaves the edge out of `edgesForExtendedLayout`. With `automaticallyAdjustsScrollViewInsets`
    // its content scroll view gets the part the bars cover as extra content insets, so its
    // content first shows below the top bar and scrolls to its end above the tab bar.
    bool hidesBottomBarWhenPushed = false;
    unsigned edgesForExtendedLayout = RectEdge::All;
    bool automaticallyAdjustsScrollViewInsets = true;
    bool extendedLayoutIncludesOpaqueBars = false;

    // The scroll view whose insets follow the bars: the view, when it is one, or else its
    // first subview, when that is one.
    std::shared_ptr<ScrollView> contentScrollView();
    // Called by the container that lays the view out under its bars, with how much of the view
    // they cover at each edge. The content scroll view's insets grow by the change since the
    // last call (what the screen set itself stays), and content that rested at its top (or had
    // not been moved yet) moves to the new top.
    void adjustScrollViewInsetsForBars(const EdgeInsets& covered);
    // How much of the view the bars cover at its top and at its bottom, as its container last
    // laid it out (0 outside one).
    double topLayoutGuideLength() const { return barsCover_.top; }
    double bottomLayoutGuideLength() const { return barsCover_.bottom; }

    // Rotation and status bar (the phone stays upright; these answer who asks).
    virtual bool shouldAutorotate() const { return false; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const
    {
        return InterfaceOrientation::Portrait;
    }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration) {}
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate() {}

    std::shared_ptr<Responder> nextResponder() const override;

    // Appearance transitions, driven by containers, the window and presentation. Begin calls
    // will-appear/disappear, end calls did-; repeated calls in the same direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    ViewController();
    // The children that are on screen with this one and share its appearance calls.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    // Called by the view when it lays out (so controllers see viewWillLayoutSubviews).
    friend class ControllerRootView;
    friend class NavigationController;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void finishPresentation(const std::shared_ptr<ViewController>& host, const std::shared_ptr<ViewController>& presented,
                            std::function<void()> completion);
    // The window replaces this root: what it presents leaves the window with it.
    friend class Window;
    void dropPresentedScreens(bool onScreen);

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool leftStack_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    // What the bars cover; their part of the content scroll view's insets, as last added, and
    // that scroll view.
    EdgeInsets barsCover_;
    EdgeInsets barInsets_;
    std::weak_ptr<ScrollView> barInsetScrollView_;
};

}  // namespace pf
