#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace pf {

namespace {
class TabContainerView : public View {
public:
    static std::shared_ptr<TabContainerView> create(const std::weak_ptr<TabBarController>& tab)
    {
        std::shared_ptr<TabContainerView> v(new TabContainerView(screenBounds()));
        v->tab_ = tab;
        return v;
    }
    void layoutSubviews() override
    {
        if (auto tab = tab_.lock())
            tab->layoutContent();
    }

protected:
    using View::View;

private:
    std::weak_ptr<TabBarController> tab_;
};
}  // namespace

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto c = parentViewController(); c; c = c->parentViewController())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(c))
            return tab;
    return nullptr;
}

std::shared_ptr<TabBarController> TabBarController::create()
{
    return std::shared_ptr<TabBarController>(new TabBarController());
}

TabBarController::TabBarController() = default;

std::shared_ptr<TabBar> TabBarController::tabBar()
{
    if (!tabBar_) {
        tabBar_ = TabBar::create();
        std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared());
        tabBar_->onSelect = [weak](int index) {
            if (auto tab = weak.lock())
                tab->selectFromTabBar(index);
        };
    }
    return tabBar_;
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    return selected_ >= 0 && selected_ < static_cast<int>(controllers_.size()) ? controllers_[selected_] : nullptr;
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    if (auto s = selectedViewController())
        return {s};
    return {};
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool)
{
    auto old = selectedViewController();
    bool onScreen = isVisible() && isViewLoaded() && view()->window();
    if (old) {
        if (onScreen)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (onScreen)
            old->endAppearanceTransition();
    }
    for (auto& c : controllers_)
        if (c->parentViewController().get() == this)
            c->removeFromParentViewController();
    controllers_.clear();
    for (auto& c : controllers)
        if (c && c.get() != this && std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) {
            addChildViewController(c);
            c->didMoveToParentViewController(this);
            controllers_.push_back(c);
        }
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : controllers_)
        items.push_back(c->tabBarItem());
    tabBar()->setItems(items);
    selected_ = -1;
    if (!controllers_.empty())
        show(0);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(controllers_.size()) || index == selected_)
        return;
    show(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it != controllers_.end())
        setSelectedIndex(static_cast<int>(it - controllers_.begin()));
}

void TabBarController::selectFromTabBar(int index)
{
    if (index < 0 || index >= static_cast<int>(controllers_.size()))
        return;
    auto keep = shared();
    auto vc = controllers_[index];
    auto d = delegate.lock();
    if (d && !d->shouldSelectViewController(*this, *vc))
        return;
    setSelectedIndex(index);
    if (d)
        d->didSelectViewController(*this, *vc);
}

void TabBarController::show(int index)
{
    auto old = selectedViewController();
    selected_ = index;
    tabBar()->setSelectedIndex(index);
    auto now = selectedViewController();
    if (!isViewLoaded())
        return;
    // The tab bar follows the screen now shown (a pushed screen may have hidden it).
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(now)) {
        auto& stack = nav->viewControllers();
        setTabBarHidden(std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                                    [](const auto& vc) { return vc->hidesBottomBarWhenPushed; }));
    } else {
        setTabBarHidden(false);
    }
    bool onScreen = isVisible() && view()->window();
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    now->view()->setFrame(view()->bounds());
    view()->insertSubviewBelow(now->view(), tabBar());
    if (onScreen) {
        if (old)
            old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
    view()->setNeedsLayout();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    if (hidden == tabBarHidden_)
        return;
    tabBarHidden_ = hidden;
    tabBar()->setHidden(hidden);
    if (isViewLoaded())
        view()->setNeedsLayout();
}

void TabBarController::loadView()
{
    auto container = TabContainerView::create(std::static_pointer_cast<TabBarController>(shared()));
    container->setBackgroundColor(Color::white());
    setView(container);
    container->addSubview(tabBar());
    if (auto s = selectedViewController()) {
        s->view()->setFrame(container->bounds());
        container->insertSubviewBelow(s->view(), tabBar_);
    }
}

void TabBarController::layoutContent()
{
    Rect b = view()->bounds();
    tabBar()->setFrame({b.x(), b.maxY() - TabBar::kHeight, b.width(), TabBar::kHeight});
    tabBar()->setHidden(tabBarHidden_);
    if (auto s = selectedViewController(); s && s->isViewLoaded()) {
        Rect f = b;
        bool inset = !(s->edgesForExtendedLayout & RectEdge::Bottom) && !tabBarHidden_ &&
                     !std::dynamic_pointer_cast<NavigationController>(s);
        if (inset)
            f.size.height -= TabBar::kHeight;
        s->view()->setFrame(f);
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(s))
            nav->view()->setNeedsLayout();
    }
}

bool TabBarController::shouldAutorotate() const
{
    auto s = selectedViewController();
    return s ? s->shouldAutorotate() : false;
}

unsigned TabBarController::supportedInterfaceOrientations() const
{
    auto s = selectedViewController();
    return s ? s->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

}  // namespace pf
