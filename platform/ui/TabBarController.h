#pragma once

#include "platform/ui/ViewController.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class MoreListViewController;
class NavigationController;
class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& tab, ViewController& vc) { return true; }
    virtual void didSelectViewController(TabBarController& tab, ViewController& vc) {}
};

// Screens side by side behind a tab bar. A tap on an item asks the delegate, selects the
// screen and tells the delegate; setting `selectedIndex` in code tells nobody.
//
// The bar has room for five items. With more screens it shows the first four and a "更多" item
// whose screen (`moreNavigationController`) lists the others; a row of the list opens its
// screen on top of the list, asking and telling the delegate like a tap on an item. A screen
// that has a navigation controller of its own lends it its screens while it is open there, so
// one bar shows, whose back button leads to the list.
class TabBarController : public ViewController {
public:
    static constexpr int kMaxBarItems = 5;
    // `selectedIndex` while the "更多" list itself is shown.
    static constexpr int kMoreListIndex = std::numeric_limits<int>::max();

    static std::shared_ptr<TabBarController> create();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    std::shared_ptr<TabBar> tabBar();
    std::weak_ptr<TabBarControllerDelegate> delegate;

    // Hidden while a pushed screen asks for it.
    bool isTabBarHidden() const { return tabBarHidden_; }
    void setTabBarHidden(bool hidden);

    // What a finger lifted on the bar's item `index` does.
    void selectFromTabBar(int index);

    // The "更多" screen: a navigation controller with the list as its root.
    std::shared_ptr<NavigationController> moreNavigationController();
    // The screens listed under "更多" (none while all fit in the bar).
    std::vector<std::shared_ptr<ViewController>> moreViewControllers() const;
    // The title of the "更多" item and its list; the application gives it in its own language.
    void setMoreTitle(const std::string& title);
    // What a tap on the row of `viewControllers()[index]` in the "更多" list does.
    void selectFromMoreList(int index);
    // The list is on top again: the screen opened from it goes back where it belongs.
    void moreListDidAppear();

    void loadView() override;
    void layoutContent();

    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    TabBarController();
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void show(int index);
    bool hasMore() const { return controllers_.size() > static_cast<std::size_t>(kMaxBarItems); }
    // Whether `index` is one of the screens listed under "更多".
    bool inMore(int index) const
    {
        return hasMore() && index >= kMaxBarItems - 1 && index < static_cast<int>(controllers_.size());
    }
    // The controller whose view fills the content area: the selected screen, or the "更多" one.
    std::shared_ptr<ViewController> shownController() const;
    void openFromMore(int index, bool animated);
    void returnFromMore();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<TabBar> tabBar_;
    int selected_ = -1;
    bool tabBarHidden_ = false;
    std::shared_ptr<NavigationController> moreNav_;
    std::shared_ptr<MoreListViewController> moreList_;
    // The screen open on top of the list (-1: none), and the navigation controller that lent
    // its screens for it.
    int moreShown_ = -1;
    std::shared_ptr<NavigationController> lender_;
    std::shared_ptr<ViewController> lentRoot_;
};

}  // namespace pf
