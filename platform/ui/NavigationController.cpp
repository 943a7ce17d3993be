/*
 * Manages a stack of child screens. Push, pop and setViewControllers change stack_ first, mark the
 * screens that left as off the stack, and then call transition(). transition() refreshes the bar
 * items and the tab bar's visibility, places the incoming view and sends the appearance calls. It
 * then either finishes at once, or slides the views and keeps the finishing step in
 * pendingFinish_. Each call that changes the stack first runs any pending finish, so transitions
 * never overlap. A generation counter stops a late animation completion from finishing a newer
 * transition. The container's layout calls layoutContent, which uses contentFrameFor and
 * barsCovering.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/WeakBind.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kPushDuration = 0.3;
constexpr double kTopBarsHeight = NavigationBar::kStatusBarHeight + NavigationBar::kHeight;
}  // namespace

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // A screen on its way out (popped, still sliding) or gone has none to push on or pop.
    if (hasLeftItsStack())
        return nullptr;
    // Walks up the chain of parents to the nearest navigation controller.
    for (auto c = parentViewController(); c; c = c->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(c))
            return nav;
    return nullptr;
}

std::shared_ptr<NavigationController> NavigationController::create(const std::shared_ptr<ViewController>& root)
{
    std::shared_ptr<NavigationController> nav(new NavigationController());
    // A null root leaves the stack empty.
    if (root)
        nav->setViewControllers({root}, false);
    return nav;
}

NavigationController::NavigationController() = default;

NavigationController::~NavigationController() = default;

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    auto v = top;
    // Follows the chain of presentations to its last screen.
    while (v->presentedViewController())
        v = v->presentedViewController();
    return v;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    // Only the top screen receives forwarded appearance calls.
    if (auto top = topViewController())
        return {top};
    return {};
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    // The bar is created lazily. onBack captures the controller weakly, because the controller
    // owns the bar. updateBar fills in items for screens that were pushed before the bar existed.
    if (!bar_) {
        bar_ = NavigationBar::create();
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared());
        bar_->onBack = [weak] {
            if (auto nav = weak.lock())
                nav->popViewControllerAnimated(true);
        };
        updateBar();
    }
    return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // Setting the current value does nothing, so no layout is triggered.
    if (hidden == barHidden_)
        return;
    barHidden_ = hidden;
    navigationBar()->setHidden(hidden);
    if (isViewLoaded())
        view()->setNeedsLayout();
    // The top screen's frame and insets depend on barHidden_, so it is placed again.
    if (auto top = topViewController(); top && top->isViewLoaded())
        placeContent(*top);
}

void NavigationController::loadView()
{
    // The container's layout callback is layoutContent, bound through weakBind.
    auto container = ContainerView::create(weakBind(self<NavigationController>(), &NavigationController::layoutContent));
    setView(container);
    container->addSubview(navigationBar());
    navigationBar()->setHidden(barHidden_);
    if (auto top = topViewController()) {
        placeContent(*top);
        // Inserted below the bar so that the bar covers the content.
        container->insertSubviewBelow(top->view(), bar_);
    }
}

Rect NavigationController::contentFrameFor(const ViewController& vc) const
{
    // Before the view is loaded the screen bounds are used. view() is not const, hence the cast.
    // For example, a 568-high area with the bar shown, no top extension and the tab bar hidden
    // gives y = 64 and height = 504.
    Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : screenBounds();
    double top = 0, bottom = b.height();
    if (!barHidden_ && !(vc.edgesForExtendedLayout & RectEdge::Top))
        top = kTopBarsHeight;
    if (!(vc.edgesForExtendedLayout & RectEdge::Bottom)) {
        if (auto tab = tabBarController(); tab && !tab->isTabBarHidden())
            bottom -= TabBar::kHeight;
    }
    // The height is clamped so it never goes below 0.
    return {b.x(), b.y() + top, b.width(), std::max(0.0, bottom - top)};
}

EdgeInsets NavigationController::barsCovering(const Rect& frame) const
{
    Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds() : screenBounds();
    // The status bar stays over the top even when the navigation bar is hidden.
    double topGuide = b.y() + (barHidden_ ? NavigationBar::kStatusBarHeight : kTopBarsHeight);
    double bottomGuide = b.maxY();
    if (auto tab = tabBarController(); tab && !tab->isTabBarHidden())
        bottomGuide -= TabBar::kHeight;
    // The top inset is how far the frame starts above the top guide, and the bottom inset is how
    // far it reaches below the tab bar. A frame at y = 0 with the bar shown gets a top inset of
    // 64; a frame at y = 64 gets 0.
    return {std::max(0.0, topGuide - frame.y()), 0, std::max(0.0, frame.maxY() - bottomGuide), 0};
}

void NavigationController::placeContent(ViewController& controller)
{
    // Loaded first: a screen may choose its edges as its view loads.
    auto view = controller.view();
    Rect frame = contentFrameFor(controller);
    view->setFrame(frame);
    controller.adjustScrollViewInsetsForBars(barsCovering(frame));
}

void NavigationController::layoutContent()
{
    if (!bar_ || !isViewLoaded())
        return;
    Rect b = view()->bounds();
    bar_->setFrame({b.x(), b.y() + NavigationBar::kStatusBarHeight, b.width(), NavigationBar::kHeight});
    // While a slide is pending, only the bar is laid out. Placing the top view again would move it
    // to its resting frame in the middle of the animation.
    if (pendingFinish_)
        return;
    if (auto top = topViewController(); top && top->isViewLoaded())
        placeContent(*top);
}

void NavigationController::updateBar()
{
    if (!bar_)
        return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    // One item per screen, bottom to top, so the bar's top item and back item match the top screen
    // and the screen below it.
    for (auto& vc : stack_)
        items.push_back(vc->navigationItem());
    bar_->setItems(items);
}

void NavigationController::updateTabBar()
{
    auto tab = tabBarController();
    if (!tab)
        return;
    // The root's flag is skipped. The tab bar hides if any pushed screen above the root asks for
    // it: [root(hides), A] keeps it shown, while [root, A(hides), B] hides it.
    bool hide = std::any_of(stack_.begin() + (stack_.empty() ? 0 : 1), stack_.end(),
                            [](const auto& vc) { return vc->hidesBottomBarWhenPushed; });
    tab->setTabBarHidden(hide);
}

void NavigationController::finishRunningTransition()
{
    // The pending step is moved out and set to null explicitly before it runs, because a
    // moved-from std::function is left in an unspecified state. A nested call during finish() then
    // finds nothing pending.
    if (auto finish = std::move(pendingFinish_)) {
        pendingFinish_ = nullptr;
        finish();
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    // Rejects null, this controller itself, a screen already on the stack, and a call made while
    // this controller has itself left its own stack.
    if (!controller || controller.get() == this ||
        std::find(stack_.begin(), stack_.end(), controller) != stack_.end() || hasLeftItsStack())
        return;
    // A running slide jumps to its end before the new change starts.
    finishRunningTransition();
    auto from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    controller->didMoveToParentViewController(this);
    transition(from, controller, Direction::Push, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    auto popped = stack_.back();
    // Popping one screen is the same as popping to the second-from-top screen. The old top is
    // returned on its own.
    popToViewController(stack_[stack_.size() - 2], animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (stack_.empty())
        return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing happens when the target is not on the stack or is already on top.
    if (it == stack_.end() || controller == stack_.back() || hasLeftItsStack())
        return {};
    finishRunningTransition();
    auto from = stack_.back();
    // The removed screens, in order from bottom to top. They stay children until the transition's
    // finish detaches them.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    // Off the stack from now, though they slide out still inside this controller.
    for (auto& r : removed)
        r->leftStack_ = true;
    transition(from, controller, Direction::Pop, animated, removed);
    return removed;
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                              bool animated)
{
    finishRunningTransition();
    auto from = topViewController();
    // Null entries, this controller and duplicates are dropped; the first occurrence keeps its
    // place.
    std::vector<std::shared_ptr<ViewController>> fresh;
    for (auto& c : controllers)
        if (c && c.get() != this && std::find(fresh.begin(), fresh.end(), c) == fresh.end())
            fresh.push_back(c);
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& old : stack_)
        if (std::find(fresh.begin(), fresh.end(), old) == fresh.end()) {
            removed.push_back(old);
            old->leftStack_ = true;
        }
    for (auto& c : fresh)
        if (c->parentViewController().get() != this) {
            addChildViewController(c);
            c->didMoveToParentViewController(this);
        }
    // The direction is Pop when the old top is kept anywhere in the new stack, and Push otherwise.
    // Animation needs both an old top and a new top.
    bool wasInStack = from && std::find(fresh.begin(), fresh.end(), from) != fresh.end();
    stack_ = fresh;
    auto to = topViewController();
    transition(from, to, wasInStack ? Direction::Pop : Direction::Push, animated && from && to, removed);
}

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      Direction direction, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed)
{
    auto self = std::static_pointer_cast<NavigationController>(shared());
    updateBar();
    updateTabBar();
    // Only screens still parented here are detached, since one may have been moved to another
    // parent in the meantime.
    auto dropRemoved = [removed, this] {
        for (auto& r : removed)
            if (r->parentViewController().get() == this)
                r->removeFromParentViewController();
    };
    // With no loaded view, or an unchanged top, only the child bookkeeping runs: no views are
    // moved and no appearance calls are sent.
    if (!isViewLoaded() || from == to) {
        dropRemoved();
        return;
    }
    auto container = view();
    // Appearance calls are sent only when the container is in a window and visible. Animation also
    // requires both ends.
    bool onScreen = isVisible() && container->window();
    animated = animated && onScreen && from && to;
    if (to) {
        placeContent(*to);
        // Clears any transform left over on the incoming view.
        to->view()->setTransform({});
    }
    if (auto d = delegate.lock(); d && to)
        d->willShowViewController(*this, *to, animated);
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (to) {
        // On a pop the incoming view goes under the outgoing one, so the outgoing view slides off
        // over it. Otherwise it goes just under the bar, above every other view.
        if (direction == Direction::Pop && from && from->isViewLoaded() && from->view()->superview() == container)
            container->insertSubviewBelow(to->view(), from->view());
        else
            container->insertSubviewBelow(to->view(), bar_);
    }
    std::weak_ptr<NavigationController> weak = self;
    auto finish = [weak, from, to, onScreen, animated, dropRemoved] {
        auto nav = weak.lock();
        if (!nav)
            return;
        // The old view is removed only if it is no longer on top and is still in this container.
        // Its frame is then reset, because the slide left it offset.
        if (from && from->isViewLoaded() && from != nav->topViewController() &&
            from->view()->superview() == nav->view()) {
            from->view()->removeFromSuperview();
            from->view()->setFrame(nav->contentFrameFor(*from));
        }
        if (onScreen) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        dropRemoved();
        if (auto d = nav->delegate.lock(); d && to)
            d->didShowViewController(*nav, *to, animated);
    };
    if (!animated) {
        finish();
        return;
    }
    double w = container->bounds().width();
    Rect toFrame = to->view()->frame();
    Rect fromFrame = from->view()->frame();
    bool push = direction != Direction::Pop;
    // The incoming view is moved to its start position without animation. A push starts a full
    // width to the right; a pop starts 30% of the width to the left. With w = 320 that is +320 or
    // -96.
    Animation::performWithoutAnimation([&] { to->view()->setFrame(toFrame.offsetBy(push ? w : -w * 0.3, 0)); });
    // No touch while the screens slide; the pause ends with the transition, or with this
    // controller if it goes first.
    pendingFinish_ = [finish, pause = std::make_shared<InteractionPause>()] { finish(); };
    // Identifies this slide, so that only its own completion can finish it.
    std::uint64_t generation = ++transitionGeneration_;
    auto toView = to->view();
    auto fromView = from->view();
    Animation::animateWithDuration(
        kPushDuration,
        [toView, fromView, toFrame, fromFrame, push, w] {
            toView->setFrame(toFrame);
            // The outgoing view moves 30% of the width left on a push, and a full width right on a
            // pop.
            fromView->setFrame(fromFrame.offsetBy(push ? -w * 0.3 : w, 0));
        },
        [weak, generation](bool) {
            auto nav = weak.lock();
            // A completion whose transition was already finished early sees a newer generation and
            // does nothing.
            if (nav && nav->transitionGeneration_ == generation)
                nav->finishRunningTransition();
        });
}

bool NavigationController::shouldAutorotate() const
{
    auto top = topViewController();
    // Rotation, orientations and status bar style all come from the top screen, with fixed
    // defaults when the stack is empty.
    return top ? top->shouldAutorotate() : false;
}

unsigned NavigationController::supportedInterfaceOrientations() const
{
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const
{
    auto top = topViewController();
    return top ? top->preferredStatusBarStyle() : StatusBarStyle::Default;
}

}  // namespace pf
