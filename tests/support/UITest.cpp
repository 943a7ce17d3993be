/*
 * Drives the UI in tests: a fixture gives each test a temporary home and a fresh key window, and
 * free functions tap, drag, type, and read text and pixels. Each input helper first lays out the
 * key window, or the view's own window, so hit positions are current. Afterwards it runs the main
 * loop until idle and lays out again, so the test sees the effects of its input on return. Time
 * moves only on the run loop's manual clock, which resetUIState selects.
 */
#include "tests/support/UITest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <cairo.h>

#include <cmath>

namespace pf::test {

void UITest::SetUp()
{
    // Each test gets its own temporary home; the window starts with no root controller until
    // show() installs one.
    home.emplace();
    resetUIState();
    window = showInWindow(nullptr);
}

void UITest::TearDown()
{
    // Detaching the root first takes the controller's views out of the window before the shared UI
    // state is reset.
    if (window)
        window->setRootViewController(nullptr);
    resetUIState();
    window.reset();
    home.reset();
}

void UITest::show(const std::shared_ptr<ViewController>& controller)
{
    window->setRootViewController(controller);
    window->layoutIfNeeded();
}

void resetUIState()
{
    // On the manual clock, advance() and the gesture helpers alone decide how much time passes.
    RunLoop::main().useManualClock();
    if (auto r = Responder::currentFirstResponder())
        r->resignFirstResponder();
    Keyboard::shared().reset();
    ProgressHUD::clearShownTexts();
    Application::sharedApplication().reset();
    Animation::setAnimationsEnabled(true);
}

std::shared_ptr<Window> showInWindow(const std::shared_ptr<ViewController>& controller)
{
    auto window = Window::create(screenBounds());
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    return window;
}

void advance(double seconds)
{
    RunLoop::main().advance(seconds);
    // Lays out again after the clock moves, since timers that fired may have changed views.
    if (auto w = Window::keyWindow())
        w->layoutIfNeeded();
}

void settle()
{
    advance(1.0);
}

namespace {
void idle()
{
    RunLoop::main().runUntilIdle();
    if (auto w = Window::keyWindow())
        w->layoutIfNeeded();
}

Point centreInWindow(const View& view)
{
    Rect b = view.bounds();
    return view.convertPointToView(b.center(), nullptr);
}
}  // namespace

bool tapAt(Point p)
{
    auto w = Window::keyWindow();
    if (!w)
        return false;
    w->layoutIfNeeded();
    // Read before the touch is sent, and the touch is sent either way; a tap that makes the app
    // start ignoring events still reports as taken.
    const bool taken = !Application::sharedApplication().isIgnoringInteractionEvents();
    w->touchBegan(p);
    w->touchEnded(p);
    idle();
    return taken;
}

bool tap(const std::shared_ptr<View>& view)
{
    if (!view)
        return false;
    auto w = view->window();
    if (!w)
        return false;
    w->layoutIfNeeded();
    Point p = centreInWindow(*view);
    // The hit test uses the view's centre, converted from window coordinates into the window's own
    // space.
    auto hit = w->hitTest(w->convertPointFromWindow(p));
    // Covered by something else: no tap. A label takes no touches itself, so a hit on the
    // view that holds it (a button, a cell) counts as a hit on it.
    if (!hit || !(hit->isDescendantOfView(view.get()) || view->isDescendantOfView(hit.get())))
        return false;
    // Unlike tapAt, a blocked tap sends no touches at all.
    if (Application::sharedApplication().isIgnoringInteractionEvents())
        return false;
    w->touchBegan(p);
    w->touchEnded(p);
    idle();
    return true;
}

bool tapText(const std::string& text)
{
    auto w = Window::keyWindow();
    if (!w)
        return false;
    w->layoutIfNeeded();
    // The front-most visible match, as a finger would find it.
    std::shared_ptr<View> found;
    // Keeps the last on-screen match in findViews order; if that one is covered, tap() fails
    // instead of trying an earlier match.
    for (auto& v : findViews<View>(w))
        if (textOf(*v) == text && isOnScreen(*v))
            found = v;
    return found && tap(found);
}

bool longPress(const std::shared_ptr<View>& view, double seconds)
{
    if (!view || !view->window())
        return false;
    auto w = view->window();
    w->layoutIfNeeded();
    Point p = centreInWindow(*view);
    w->touchBegan(p);
    // The touch stays down for seconds of manual clock with no layout in between; the result is
    // true whenever the view has a window.
    RunLoop::main().advance(seconds);
    w->touchEnded(p);
    idle();
    return true;
}

void drag(const std::vector<Point>& path, bool releaseAtEnd, double secondsPerStep)
{
    auto w = Window::keyWindow();
    if (!w || path.empty())
        return;
    w->layoutIfNeeded();
    w->touchBegan(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        RunLoop::main().advance(secondsPerStep);
        w->touchMoved(path[i]);
    }
    // Without a release the touch stays down for release() or a later gesture; with one, the lift
    // comes one step after the last move.
    if (releaseAtEnd) {
        RunLoop::main().advance(secondsPerStep);
        w->touchEnded(path.back());
    }
    idle();
}

void release()
{
    auto w = Window::keyWindow();
    if (!w || !w->isTouchDown())
        return;
    // The finger lifts where it rests; lifting elsewhere would be one more move.
    w->touchEnded(w->touchLocation());
    idle();
}

void typeText(const std::string& text)
{
    Keyboard::shared().type(text);
    idle();
}

void pressReturn()
{
    Keyboard::shared().pressReturn();
    idle();
}

void pressDelete()
{
    Keyboard::shared().deleteBackward();
    idle();
}

std::shared_ptr<AlertView> visibleAlert()
{
    return AlertView::visibleAlert();
}

std::shared_ptr<ActionSheet> visibleActionSheet()
{
    return ActionSheet::visibleSheet();
}

namespace {
std::shared_ptr<ButtonOverlay> visibleOverlay()
{
    // The one in front: the later of the two in the key window.
    std::shared_ptr<ButtonOverlay> alert = visibleAlert(), sheet = visibleActionSheet();
    if (alert && sheet) {
        auto w = Window::keyWindow();
        auto all = findViews<ButtonOverlay>(w);
        // With both showing, the last ButtonOverlay found in the key window is taken as the front
        // one; if none is found there, the alert wins.
        return all.empty() ? alert : all.back();
    }
    return alert ? alert : sheet;
}
}  // namespace

bool chooseAlertButton(int index)
{
    auto overlay = visibleOverlay();
    if (!overlay || index < 0 || index >= overlay->numberOfButtons())
        return false;
    // Through the button itself, as a finger would.
    if (auto b = overlay->buttonAtIndex(index); b && tap(b))
        return true;
    // Used when the button cannot be tapped, for example because it is covered or events are
    // ignored; the overlay is then dismissed directly with that index.
    overlay->dismissWithClickedButtonIndex(index, true);
    idle();
    return true;
}

bool chooseAlertButton(const std::string& title)
{
    auto overlay = visibleOverlay();
    if (!overlay)
        return false;
    // The first button whose title matches exactly is chosen.
    for (int i = 0; i < overlay->numberOfButtons(); ++i)
        if (overlay->buttonTitleAtIndex(i) == title)
            return chooseAlertButton(i);
    return false;
}

std::string textOf(const View& view)
{
    if (auto l = dynamic_cast<const Label*>(&view))
        return l->text();
    if (auto b = dynamic_cast<const Button*>(&view))
        return b->currentTitle();
    // An empty field reads as its placeholder, so a test can find it by the hint it shows.
    if (auto f = dynamic_cast<const TextField*>(&view))
        return f->text().empty() ? f->placeholder() : f->text();
    if (auto t = dynamic_cast<const TextView*>(&view))
        return t->text();
    return {};
}

std::shared_ptr<View> findViewWithText(const std::shared_ptr<View>& root, const std::string& text)
{
    for (auto& v : findViews<View>(root))
        if (textOf(*v) == text)
            return v;
    return nullptr;
}

std::shared_ptr<View> findViewWithTag(const std::shared_ptr<View>& root, std::int64_t tag)
{
    return root ? root->viewWithTag(tag) : nullptr;
}

bool isOnScreen(const View& view)
{
    auto w = view.window();
    if (!w)
        return false;
    // Walks every ancestor; any one that is hidden, or has alpha at 0.01 or below, hides the view.
    for (const View* v = &view; v;) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
        auto parent = v->superview();
        v = parent.get();
    }
    // The view's bounds, in window coordinates, must also overlap the window's bounds at least
    // partly.
    Rect r = view.convertRectToView(view.bounds(), nullptr);
    return r.intersects(w->bounds());
}

std::vector<std::string> visibleTexts(const std::shared_ptr<View>& root)
{
    std::vector<std::string> out;
    if (!root)
        return out;
    // Lays out the window when the root has one, otherwise only the detached root.
    if (auto w = root->window())
        w->layoutIfNeeded();
    else
        root->layoutIfNeeded();
    for (auto& v : findViews<View>(root)) {
        // Labels inside buttons speak for their button; skip them to avoid doubles.
        if (dynamic_cast<Label*>(v.get()) && std::dynamic_pointer_cast<Button>(v->superview()))
            continue;
        std::string t = textOf(*v);
        if (!t.empty() && isOnScreen(*v))
            out.push_back(t);
    }
    return out;
}

SurfacePtr render(View& view, double scale)
{
    return renderView(view, scale);
}

bool colorNear(const Color& a, const Color& b, double tolerance)
{
    // Each channel, alpha included, must fall within tolerance on its own: with 0.02, r values
    // 0.50 and 0.51 match, but 0.50 and 0.53 do not.
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

int pixelsNear(View& view, const Color& color)
{
    // Renders at render()'s default scale, so the count is in rendered pixels.
    SurfacePtr pixels = render(view);
    const int width = cairo_image_surface_get_width(pixels.get());
    const int height = cairo_image_surface_get_height(pixels.get());
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += colorNear(pixelAt(pixels.get(), x, y), color) ? 1 : 0;
    return count;
}

}  // namespace pf::test
