/*
 * Shows one child at a time above a tab bar and folds controllers beyond the bar's capacity into a
 * list inside its own navigation controller. selected_ holds a controller index, kMoreListIndex
 * for the list, or -1, and shownController maps it to the child on screen, which is moreNav_ for
 * the list and for any controller in the more range. Opening a controller from the list pushes it,
 * or the screens borrowed from its navigation stack, onto moreNav_, and returnFromMore gives them
 * back. show follows every change of selected_ so the bar, the views and the appearance calls
 * match it.
 */
#include "platform/ui/TabBarController.h"

#include "platform/foundation/WeakBind.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/MoreListViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pf {

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto c = parentViewController(); c; c = c->parentViewController())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(c))
            return tab;
    return nullptr;
}

namespace {
// Three dots, tinted by the bar like any item's picture.
ImagePtr morePicture()
{
    return Image::render({25, 25}, kScreenScale, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (double x : {4.5, 12.5, 20.5}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, 12.5, 2.5, 0, 2 * M_PI);
        }
        cairo_fill(cr);
    });
}
}  // namespace

std::shared_ptr<TabBarController> TabBarController::create()
{
    return std::shared_ptr<TabBarController>(new TabBarController());
}

TabBarController::TabBarController() = default;

std::shared_ptr<TabBar> TabBarController::tabBar()
{
    // Created on first access; the select handler holds the controller weakly so the bar it owns
    // does not keep it alive.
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
    if (selected_ == kMoreListIndex)
        return moreNav_;
    return selected_ >= 0 && selected_ < static_cast<int>(controllers_.size()) ? controllers_[selected_] : nullptr;
}

std::shared_ptr<ViewController> TabBarController::shownController() const
{
    // A controller in the more range is shown through moreNav_, not through its own view.
    if (selected_ == kMoreListIndex || inMore(selected_))
        return moreNav_;
    return selectedViewController();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    if (auto s = shownController())
        return {s};
    return {};
}

std::shared_ptr<NavigationController> TabBarController::moreNavigationController()
{
    if (!moreNav_) {
        moreList_ = MoreListViewController::create(self<TabBarController>());
        moreNav_ = NavigationController::create(moreList_);
        moreNav_->setTabBarItem(TabBarItem::create({}, morePicture()));
        // Runs only after moreNav_ is assigned, because setMoreTitle calls back into this method.
        setMoreTitle("更多");
    }
    return moreNav_;
}

void TabBarController::setMoreTitle(const std::string& title)
{
    auto more = moreNavigationController();
    more->tabBarItem()->setTitle(title);
    moreList_->setTitle(title);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::moreViewControllers() const
{
    if (!hasMore())
        return {};
    // The first kMaxBarItems − 1 controllers have their own slots and the rest go to the list; if
    // kMaxBarItems were 5, seven controllers would put controllers 4 to 6 in the list.
    return {controllers_.begin() + (kMaxBarItems - 1), controllers_.end()};
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool)
{
    // Borrowed screens go home first, while the old controllers are still in place.
    returnFromMore();
    auto old = shownController();
    // Appearance calls are made only when the view is in a window.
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
    // Nulls, this controller, the more navigation controller and duplicates are skipped, so
    // controllers_ holds each child once.
    for (auto& c : controllers)
        if (c && c.get() != this && c != moreNav_ &&
            std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) {
            addChildViewController(c);
            c->didMoveToParentViewController(this);
            controllers_.push_back(c);
        }
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : controllers_)
        items.push_back(c->tabBarItem());
    if (hasMore()) {
        auto more = moreNavigationController();
        if (more->parentViewController().get() != this) {
            addChildViewController(more);
            more->didMoveToParentViewController(this);
        }
        // The bar keeps the first kMaxBarItems − 1 items and puts the more item in the last slot.
        items.resize(kMaxBarItems - 1);
        items.push_back(more->tabBarItem());
    } else if (moreNav_ && moreNav_->parentViewController().get() == this) {
        moreNav_->removeFromParentViewController();
    }
    tabBar()->setItems(items);
    // The bar draws the badges of its own items; the list shows those of the others.
    for (auto& c : moreViewControllers())
        c->tabBarItem()->setChangeHandler(weakBind(moreList_, [](MoreListViewController& list) {
            if (list.isViewLoaded())
                list.tableView()->reloadData();
        }));
    if (moreList_ && moreList_->isViewLoaded())
        moreList_->tableView()->reloadData();
    // The old view was already removed above, so with selected_ cleared show finds no old child to
    // transition from.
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
    if (index < 0 || index >= static_cast<int>(tabBar()->items().size()))
        return;
    // Holds a strong reference for the rest of the call, across the delegate callbacks.
    auto keep = shared();
    // The last bar slot means the list only when there are more controllers than slots.
    bool more = hasMore() && index == kMaxBarItems - 1;
    auto vc = more ? moreNavigationController() : controllers_[index];
    auto d = delegate.lock();
    if (d && !d->shouldSelectViewController(*this, *vc))
        return;
    if (!more) {
        setSelectedIndex(index);
    } else if (shownController() == vc) {
        // "更多" tapped again leads back to the list.
        returnFromMore();
        selected_ = kMoreListIndex;
    } else {
        // Goes back to the controller last opened from the list, or to the list itself.
        show(moreShown_ >= 0 ? moreShown_ : kMoreListIndex);
    }
    if (d)
        d->didSelectViewController(*this, *vc);
}

void TabBarController::selectFromMoreList(int index)
{
    if (!inMore(index) || index >= static_cast<int>(controllers_.size()))
        return;
    auto keep = shared();
    auto vc = controllers_[index];
    auto d = delegate.lock();
    if (d && !d->shouldSelectViewController(*this, *vc))
        return;
    show(index);
    if (d)
        d->didSelectViewController(*this, *vc);
}

void TabBarController::moreListDidAppear()
{
    returnFromMore();
    if (inMore(selected_))
        selected_ = kMoreListIndex;
}

void TabBarController::openFromMore(int index, bool animated)
{
    // Reopening the same controller does nothing; anything else first gives back what was
    // borrowed.
    if (moreShown_ == index)
        return;
    returnFromMore();
    auto more = moreNavigationController();
    auto vc = controllers_[index];
    std::vector<std::shared_ptr<ViewController>> stack{moreList_};
    // A navigation controller's stack is moved onto moreNav_ above the list and it is left empty
    // until returnFromMore; its root is remembered in case the user pops back to the list.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc); nav && !nav->viewControllers().empty()) {
        auto lent = nav->viewControllers();
        lender_ = nav;
        lentRoot_ = lent.front();
        nav->setViewControllers({});
        stack.insert(stack.end(), lent.begin(), lent.end());
    } else {
        stack.push_back(vc);
    }
    moreShown_ = index;
    more->setViewControllers(stack, animated);
}

void TabBarController::returnFromMore()
{
    if (moreShown_ < 0)
        return;
    auto vc = controllers_[moreShown_];
    moreShown_ = -1;
    auto lender = std::exchange(lender_, nullptr);
    auto lentRoot = std::exchange(lentRoot_, nullptr);
    auto more = moreNavigationController();
    // Everything pushed above the list.
    std::vector<std::shared_ptr<ViewController>> open(more->viewControllers().begin() + 1, more->viewControllers().end());
    if (!open.empty())
        more->setViewControllers({moreList_}, false);
    if (lender) {
        // The screens still open go home; popped back to the list, the home screen alone.
        lender->setViewControllers(open.empty() ? std::vector<std::shared_ptr<ViewController>>{lentRoot} : open);
    } else if (vc->parentViewController().get() != this) {
        // A plain controller whose parent changed while it was shown from the list is adopted
        // again.
        addChildViewController(vc);
        vc->didMoveToParentViewController(this);
    }
}

void TabBarController::show(int index)
{
    auto old = shownController();
    bool listOnScreen = old && old == moreNav_ && isVisible() && isViewLoaded() && view()->window();
    selected_ = index;
    // The list and every controller in the more range light the last bar slot.
    tabBar()->setSelectedIndex(index == kMoreListIndex || inMore(index) ? kMaxBarItems - 1 : index);
    if (inMore(index))
        openFromMore(index, listOnScreen);
    auto now = shownController();
    // Before the view loads only the selection is recorded; loadView adds the shown view.
    if (!isViewLoaded())
        return;
    // The tab bar follows the screen now shown (a pushed screen may have hidden it).
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(now)) {
        auto& stack = nav->viewControllers();
        // The stack's root is skipped, so only a pushed screen with hidesBottomBarWhenPushed hides
        // the bar.
        setTabBarHidden(std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                                    [](const auto& vc) { return vc->hidesBottomBarWhenPushed; }));
    } else {
        setTabBarHidden(false);
    }
    // Moving between the list and a controller opened from it keeps moreNav_ on screen, so only
    // the layout is redone.
    if (old == now) {
        view()->setNeedsLayout();
        return;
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
    auto container = ContainerView::create(weakBind(self<TabBarController>(), &TabBarController::layoutContent));
    setView(container);
    container->addSubview(tabBar());
    if (auto s = shownController()) {
        s->view()->setFrame(container->bounds());
        container->insertSubviewBelow(s->view(), tabBar_);
    }
}

void TabBarController::layoutContent()
{
    Rect b = view()->bounds();
    // The bar always takes the bottom kHeight points, even while hidden.
    tabBar()->setFrame({b.x(), b.maxY() - TabBar::kHeight, b.width(), TabBar::kHeight});
    tabBar()->setHidden(tabBarHidden_);
    if (auto s = shownController(); s && s->isViewLoaded()) {
        Rect f = b;
        // The child is shortened only when it does not extend under the bottom, the bar is shown
        // and the child is not a navigation controller. Example: a 568-point view gives such a
        // child 519 points.
        bool inset = !(s->edgesForExtendedLayout & RectEdge::Bottom) && !tabBarHidden_ &&
                     !std::dynamic_pointer_cast<NavigationController>(s);
        if (inset)
            f.size.height -= TabBar::kHeight;
        s->view()->setFrame(f);
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(s)) {
            nav->view()->setNeedsLayout();
        } else {
            // A screen of its own here has the status bar above it and the tab bar below.
            const double bottomGuide = tabBarHidden_ ? b.maxY() : b.maxY() - TabBar::kHeight;
            // The insets are how far the status bar and the tab bar overlap the child's frame,
            // never negative; a full-height child with the bar shown gets 49 at the bottom.
            s->adjustScrollViewInsetsForBars({std::max(0.0, b.y() + NavigationBar::kStatusBarHeight - f.y()), 0,
                                              std::max(0.0, f.maxY() - bottomGuide), 0});
        }
    }
}

bool TabBarController::shouldAutorotate() const
{
    auto s = selectedViewController();
    // Rotation follows the selected controller; with none selected, the controller does not rotate
    // and supports portrait only.
    return s ? s->shouldAutorotate() : false;
}

unsigned TabBarController::supportedInterfaceOrientations() const
{
    auto s = selectedViewController();
    return s ? s->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

}  // namespace pf
