/*
 * Implements the screen controller: it makes its view lazily, keeps its title on its navigation
 * and tab bar items, adds the bars' share to its content scroll view's insets, and handles
 * containment, appearance calls and modal presentation. The parent_/children_ links form the
 * container tree, and the presented_/presenting_ links form a chain of modal screens on top of the
 * outermost container. leftStack_ marks screens that were taken out, and hasLeftItsStack lets
 * later calls from them do nothing. Appearance runs as begin, then end, and is passed down to
 * children whose views sit inside this one's view.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf {

// The view a controller makes for itself; it tells the controller when it lays out.
class ControllerRootView : public View {
public:
    // Built with new because the inherited constructor is protected, which std::make_shared cannot
    // reach.
    static std::shared_ptr<ControllerRootView> create(const Rect& frame)
    {
        return std::shared_ptr<ControllerRootView>(new ControllerRootView(frame));
    }
    // Runs only while a controller is set, and calls both hooks back to back, so "will" and "did"
    // see the same layout.
    void layoutSubviews() override
    {
        if (auto vc = viewController()) {
            vc->viewWillLayoutSubviews();
            vc->viewDidLayoutSubviews();
        }
    }

protected:
    using View::View;
};

std::shared_ptr<ViewController> ViewController::create()
{
    return std::shared_ptr<ViewController>(new ViewController());
}

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // A child that outlives its container (a reply still holds it) has left with it.
    for (auto& c : children_) {
        c->parent_.reset();
        c->leftStack_ = true;
    }
}

// An overriding loadView may leave view_ unset; the fallback root then keeps its default clear
// background. viewDidLoad runs once for each load that was needed.
std::shared_ptr<View> ViewController::view()
{
    if (!view_) {
        loadView();
        if (!view_)
            setView(ControllerRootView::create(screenBounds()));
        viewDidLoad();
    }
    return view_;
}

// The old view loses its back-pointer so that its nextResponder stops reaching this controller.
// shared_from_this needs this controller to be owned by a shared_ptr.
void ViewController::setView(const std::shared_ptr<View>& view)
{
    if (view_ == view)
        return;
    if (view_)
        view_->setViewController({});
    view_ = view;
    if (view_)
        view_->setViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
}

void ViewController::loadView()
{
    auto v = ControllerRootView::create(screenBounds());
    v->setBackgroundColor(Color::white());
    setView(v);
}

// The navigation item is made on demand, so it always gets the title. A tab bar item is updated
// only if one exists; one made later starts from title_.
void ViewController::setTitle(const std::string& title)
{
    title_ = title;
    navigationItem()->setTitle(title);
    if (tabBarItem_)
        tabBarItem_->setTitle(title);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem()
{
    if (!navigationItem_)
        navigationItem_ = NavigationItem::create(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem()
{
    if (!tabBarItem_)
        tabBarItem_ = TabBarItem::create(title_);
    return tabBarItem_;
}

void ViewController::setTabBarItem(const std::shared_ptr<TabBarItem>& item)
{
    tabBarItem_ = item;
}

// ---- insets under the bars ----

std::shared_ptr<ScrollView> ViewController::contentScrollView()
{
    if (!view_)
        return nullptr;
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view_))
        return scroll;
    const auto& subviews = view_->subviews();
    return subviews.empty() ? nullptr : std::dynamic_pointer_cast<ScrollView>(subviews.front());
}

// Example: the screen set top 10, and nothing was added yet. Covered top 64 gives 10+64-0 = 74. A
// later 44 gives 74+44-64 = 54. With the flag off, wanted is zero and the earlier bar share is
// taken back out. barsCover_ is stored even when there is no scroll view.
void ViewController::adjustScrollViewInsetsForBars(const EdgeInsets& covered)
{
    barsCover_ = covered;
    auto scroll = contentScrollView();
    if (!scroll)
        return;
    // A different scroll view starts with no bar share, so its own insets are not reduced by the
    // old view's amounts.
    if (barInsetScrollView_.lock() != scroll) {
        barInsetScrollView_ = scroll;
        barInsets_ = {};
    }
    const EdgeInsets wanted = automaticallyAdjustsScrollViewInsets ? covered : EdgeInsets{};
    if (wanted == barInsets_)
        return;
    EdgeInsets inset = scroll->contentInset();
    inset.top += wanted.top - barInsets_.top;
    inset.left += wanted.left - barInsets_.left;
    inset.bottom += wanted.bottom - barInsets_.bottom;
    inset.right += wanted.right - barInsets_.right;
    barInsets_ = wanted;
    scroll->setContentInsetKeepingTop(inset);
}

// ---- containment ----

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    // Null, self and a present child are ignored. Taking the child from its old parent first also
    // calls didMoveToParentViewController(nullptr) there.
    if (!child || child.get() == this)
        return;
    if (child->parent_.lock().get() == this)
        return;
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = shared();
    // The child counts as placed again, so hasLeftItsStack clears for it unless an ancestor is
    // still flagged.
    child->leftStack_ = false;
    children_.push_back(child);
}

// Climbs through the parents, so a child of a popped container also counts as gone.
bool ViewController::hasLeftItsStack() const
{
    for (const ViewController* c = this; c;) {
        if (c->leftStack_)
            return true;
        auto parent = c->parent_.lock();
        c = parent.get();
    }
    return false;
}

void ViewController::removeFromParentViewController()
{
    auto parent = parent_.lock();
    if (!parent)
        return;
    // Keeps this controller alive; erasing it from the parent's list may drop its last owner
    // before the method ends.
    auto keep = shared();
    auto& list = parent->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    parent_.reset();
    leftStack_ = true;
    didMoveToParentViewController(nullptr);
}

// A screen inside a presented container reports that container's presenter.
std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    for (auto c = std::const_pointer_cast<ViewController>(
             std::static_pointer_cast<const ViewController>(shared_from_this()));
         c; c = c->parentViewController())
        if (auto p = c->presenting_.lock())
            return p;
    return nullptr;
}

// Order: superview first, then the containing controller, then the presenter.
std::shared_ptr<Responder> ViewController::nextResponder() const
{
    if (view_)
        if (auto s = view_->superview())
            return s;
    if (auto p = parent_.lock())
        return p;
    return presenting_.lock();
}

// ---- appearance ----

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const
{
    // Only loaded children whose views are in this view's subtree share the calls; children off
    // screen are left out.
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_)
        return out;
    for (auto& c : children_)
        if (c->isViewLoaded() && c->view_->isDescendantOfView(view_.get()))
            out.push_back(c);
    return out;
}

// keep holds this controller while virtual callbacks run. Only a repeat in the same direction is
// ignored; reversing in the middle of a transition is allowed.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    auto keep = shared();
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)
            return;
        appearance_ = Appearance::Appearing;
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)
            return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // Stored so the end call passes the same flag to did-appear or did-disappear.
    appearanceAnimated_ = animated;
    for (auto& c : childrenForAppearance())
        c->beginAppearanceTransition(appearing, animated);
}

// Does nothing unless a begin came first; children are ended only after this one.
void ViewController::endAppearanceTransition()
{
    auto keep = shared();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto& c : childrenForAppearance())
        c->endAppearanceTransition();
}

// ---- presentation ----

namespace {
constexpr double kPresentationDuration = 0.3;
}

// Refused when the controller is already presented or contained, or when this screen has left its
// stack.
void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || controller.get() == this || controller->presenting_.lock() || controller->parent_.lock() ||
        hasLeftItsStack())
        return;
    // Present from the outermost container, above whatever it already presents.
    auto host = shared();
    while (auto p = host->parentViewController())
        host = p;
    while (host->presented_)
        host = host->presented_;
    // Guards against presenting the container that this screen itself sits in, or a screen already
    // on top.
    if (host == controller)
        return;
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->beingPresented_ = true;
    controller->leftStack_ = false;

    // Falls back to the key window when the host is not in one. The new view covers the window
    // bounds, or the screen bounds when there is no window.
    std::shared_ptr<Window> window = host->isViewLoaded() ? host->view_->window() : nullptr;
    if (!window)
        window = Window::keyWindow();
    auto v = controller->view();
    Rect full = window ? window->bounds() : screenBounds();
    v->setFrame(full);
    // Appearance calls are made only when a visible window shows the change.
    bool onScreen = window && window->isVisible();
    if (onScreen) {
        host->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    if (window)
        window->addSubview(v);
    // Once it is covered, the host's view leaves the window, but only if the host still presents
    // this controller.
    auto finish = [host, controller, onScreen, completion = std::move(completion)]() {
        // Dismissed while it still slid in (a picker answered at once): the dismissal has put
        // the host back and ends both transitions itself once the screen has slid away.
        const bool dismissing = controller->beingDismissed_;
        if (!dismissing && host->presented_ == controller && host->isViewLoaded() && host->view_->superview() &&
            host->view_->window())
            host->view_->removeFromSuperview();
        controller->beingPresented_ = false;
        if (onScreen && !dismissing) {
            host->endAppearanceTransition();
            controller->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    // Example: full {0,0,320,568} starts at y 568 and slides to 0. The pause is captured by the
    // completion, so it lasts until that callback is released.
    if (animated && onScreen) {
        // No touch while the screen slides up; the pause ends when it is in place.
        Animation::performWithoutAnimation([&] { v->setFrame(full.offsetBy(0, full.height())); });
        Animation::animateWithDuration(kPresentationDuration, [v, full] { v->setFrame(full); },
                                       [finish, pause = std::make_shared<InteractionPause>()](bool) { finish(); });
    } else {
        finish();
    }
}

// presented_ lists the chain from the nearest screen up; walking it in reverse takes the topmost
// first. The appearance calls are not animated and happen only when onScreen.
void ViewController::dropPresentedScreens(bool onScreen)
{
    // Topmost first, as a dismissal would, but nothing below comes back on screen on the way:
    // the screens underneath go too.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = presented_; c; c = c->presented_)
        chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& c = *it;
        if (onScreen)
            c->beginAppearanceTransition(false, false);
        if (c->isViewLoaded())
            c->view_->removeFromSuperview();
        if (onScreen)
            c->endAppearanceTransition();
    }
    presented_.reset();
    // Every screen in the chain loses its links and is marked as gone, so a stale screen that
    // presents or dismisses later does nothing.
    for (auto& c : chain) {
        c->presented_.reset();
        c->presenting_.reset();
        c->beingPresented_ = false;
        c->beingDismissed_ = false;
        c->leftStack_ = true;
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // A screen already gone (popped, or on its way out) dismisses nothing, not even the modal
    // screen its old container still sits in.
    if (hasLeftItsStack()) {
        if (completion)
            completion();
        return;
    }
    // The host is the first one, walking up from here, that presents something, or else the
    // presenter of the first presented one. So a child of a presented container dismisses that
    // container.
    std::shared_ptr<ViewController> host;
    for (auto c = shared(); c; c = c->parentViewController()) {
        if (c->presented_) {
            host = c;
            break;
        }
        if (auto p = c->presenting_.lock()) {
            host = p;
            break;
        }
    }
    // A second dismissal while the first is still running only calls its completion.
    if (!host || !host->presented_ || host->presented_->beingDismissed_) {
        if (completion)
            completion();
        return;
    }
    auto target = host->presented_;
    // Whatever the dismissed screen presents in turn goes with it.
    while (target->presented_)
        target->presented_->dismissViewControllerAnimated(false);
    target->beingDismissed_ = true;
    target->leftStack_ = true;

    auto tv = target->view();
    auto window = tv->window();
    bool onScreen = window && window->isVisible();
    // Puts back the host's view, which was taken out once it was covered, under the leaving screen
    // and sized to the window.
    if (window && host->isViewLoaded() && !host->view_->window()) {
        host->view_->setFrame(window->bounds());
        window->insertSubviewBelow(host->view_, tv);
    }
    if (onScreen) {
        target->beginAppearanceTransition(false, animated);
        host->beginAppearanceTransition(true, animated);
    }
    // Links are cleared only if the host still presents target, so a newer presentation made in
    // the meantime stays.
    auto finish = [host, target, onScreen, completion = std::move(completion)]() {
        if (target->isViewLoaded())
            target->view_->removeFromSuperview();
        if (host->presented_ == target)
            host->presented_.reset();
        target->presenting_.reset();
        target->beingDismissed_ = false;
        if (onScreen) {
            target->endAppearanceTransition();
            host->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    if (animated && onScreen) {
        // No touch while the screen slides away: a second tap would reach the screen under it.
        Rect f = tv->frame();
        Animation::animateWithDuration(kPresentationDuration, [tv, f] { tv->setFrame(f.offsetBy(0, f.height())); },
                                       [finish, pause = std::make_shared<InteractionPause>()](bool) { finish(); });
    } else {
        finish();
    }
}

}  // namespace pf

