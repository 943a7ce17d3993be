/*
 * Shows a pop-up menu on the app window and takes it away again. show stacks three views on the
 * window: the menu itself with an empty frame, a full-screen backdrop button, and a clipping
 * container placed by the subclass's containerFrame. The panel then slides from panelStart to the
 * container's origin. A choice or a backdrop tap schedules removeSelf after kCloseDelay, which
 * removes all three.
 */
#include "reading/ManagerMenuView.h"

#include "core/AppDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<pf::Window> menuWindow()
{
    // The app delegate's window is preferred; the key window serves when the delegate or its
    // window is absent.
    if (auto app = AppDelegate::sharedDelegate(); app && app->window)
        return app->window;
    return pf::Application::sharedApplication().keyWindow();
}

}  // namespace

ManagerMenuView::ManagerMenuView() : pf::View(pf::Rect{})
{
    setBackgroundColor(pf::Color::white());
}

void ManagerMenuView::setPanel(const std::shared_ptr<pf::View>& panel)
{
    view = panel;
}

void ManagerMenuView::show()
{
    auto window = menuWindow();
    // Without a window or a panel show does nothing, so setPanel must run first.
    if (!window || !view)
        return;
    bgButton = pf::Button::create({0, 0, pf::kScreenWidth, pf::kScreenHeight});
    bgButton->setBackgroundColor(backdropColor());
    bgButton->addTarget(pf::weakBind(self<ManagerMenuView>(), &ManagerMenuView::closeLater), backdropEvents());

    // The menu occupies no area; it is added first so the backdrop and container lie above it.
    setFrame({});
    window->addSubview(shared());
    window->addSubview(bgButton);
    bgView = pf::View::create(containerFrame());
    bgView->setClipsToBounds(true);
    bgView->setBackgroundColor(pf::Color::clear());
    window->addSubview(bgView);

    // decoratePanel runs before the panel is placed, so its changes are in place when the slide
    // starts.
    decoratePanel();
    const pf::Point start = panelStart();
    view->setOrigin(start);
    bgView->addSubview(view);
    // The block captures the panel pointer, not the menu.
    pf::Animation::animateWithDuration(kSlideSeconds, [panel = view] { panel->setOrigin({0, 0}); });
}

void ManagerMenuView::chooseTitle(const std::string& title)
{
    // The menu closes only when report found a delegate to tell.
    if (report(title))
        closeLater();
}

void ManagerMenuView::closeLater()
{
    // Both a choice and a backdrop tap end here, so both close after the same delay.
    pf::dispatchAfter(kCloseDelay, self<ManagerMenuView>(), &ManagerMenuView::removeSelf);
}

void ManagerMenuView::removeSelf()
{
    // The window holds the menu: keep it alive until it has taken everything away.
    auto keep = shared();
    // The null checks let removeSelf run even if show never built the backdrop or container.
    if (bgButton)
        bgButton->removeFromSuperview();
    if (bgView)
        bgView->removeFromSuperview();
    removeFromSuperview();
}

pf::Point ManagerMenuView::panelStart() const
{
    // The panel starts one full height above the container, e.g. 3 rows of 44 start at y -132, and
    // slides down by that amount.
    return {0, -view->bounds().size.height};
}

pf::Color ManagerMenuView::backdropColor() const
{
    return pf::Color::black().withAlpha(0.5);
}

unsigned ManagerMenuView::backdropEvents() const
{
    return pf::ControlEvent::TouchUpInside;
}
