#pragma once

#include "platform/ui/Rendering.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class AlertView;
class ActionSheet;
class ViewController;
}  // namespace pf

// Helpers that drive screens headlessly the way a person would: through the key window's
// touches, the keyboard and the clock. Nothing here reaches into a view's insides.
namespace pf::test {

// A fresh world for one UI test: a manual clock, a fresh home folder, a key window of the
// phone's size with nothing in it, the keyboard down, no first responder, no old toasts.
class UITest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `controller` the window's root, shows it and lays it out.
    void show(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<Window> window;
    std::optional<TempHome> home;
};

// Resets the shared state the helpers rely on (called by UITest::SetUp).
void resetUIState();
// A new key window, visible, with `controller` as root (may be null), laid out.
std::shared_ptr<Window> showInWindow(const std::shared_ptr<ViewController>& controller);

// Moves the clock, running timers and finishing animations that fall due.
void advance(double seconds);
// Lets everything running finish (animations, delayed hides of a second or so).
void settle();

// Taps the centre of `view` in its window; false (and no tap) when something unrelated would
// be hit there (a view in front), the view is not in a window, or the window takes no touches
// now (a push or pop slides: `settle()` first).
bool tap(const std::shared_ptr<View>& view);
// Taps a point of the key window; false when the window took no touch.
bool tapAt(Point windowPoint);
// Taps the visible view showing `text` (a label, a button title, a field) in the key window.
bool tapText(const std::string& text);
// Holds a finger on the centre of `view` for `seconds`, then lifts it.
bool longPress(const std::shared_ptr<View>& view, double seconds = 1.0);
// Puts a finger down at the first point of `path` (window coordinates), moves it through the
// others one frame (1/60 s) apart, and lifts it at the last one unless `release` is false.
void drag(const std::vector<Point>& path, bool release = true, double secondsPerStep = 1.0 / 60);
void release();

// The keyboard: text into the first responder, the return and delete keys.
void typeText(const std::string& text);
void pressReturn();
void pressDelete();

// The alert or action sheet up now, and choosing one of its buttons by index or by title.
std::shared_ptr<AlertView> visibleAlert();
std::shared_ptr<ActionSheet> visibleActionSheet();
bool chooseAlertButton(int index);
bool chooseAlertButton(const std::string& title);

// Finding views in a tree (depth first, front-most last).
std::string textOf(const View& view);
std::shared_ptr<View> findViewWithText(const std::shared_ptr<View>& root, const std::string& text);
std::shared_ptr<View> findViewWithTag(const std::shared_ptr<View>& root, std::int64_t tag);
template <class T>
std::vector<std::shared_ptr<T>> findViews(const std::shared_ptr<View>& root)
{
    std::vector<std::shared_ptr<T>> out;
    if (!root)
        return out;
    if (auto t = std::dynamic_pointer_cast<T>(root))
        out.push_back(t);
    for (auto& s : root->subviews())
        for (auto& found : findViews<T>(s))
            out.push_back(found);
    return out;
}
// Texts of the views a person can see now in the tree (hidden, transparent or off-window
// ones left out), in drawing order.
std::vector<std::string> visibleTexts(const std::shared_ptr<View>& root);
// Whether a person could see the view: in a window, not hidden, not transparent up the
// chain, and at least partly inside the window.
bool isOnScreen(const View& view);

// Rendering: the tree as pixels, and a pixel compared with a colour.
SurfacePtr render(View& view, double scale = kScreenScale);
bool colorNear(const Color& a, const Color& b, double tolerance = 0.03);
// How many pixels of the view, rendered as on screen, are near the colour.
int pixelsNear(View& view, const Color& color);

}  // namespace pf::test
