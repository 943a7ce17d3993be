#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace pf {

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
class TabBarController : public ViewController {
public:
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

    // What a finger lifted on item `index` does.
    void selectFromTabBar(int index);

    void loadView() override;
    void layoutContent();

    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

protected:
    TabBarController();
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void show(int index);

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<TabBar> tabBar_;
    int selected_ = -1;
    bool tabBarHidden_ = false;
};

}  // namespace pf
