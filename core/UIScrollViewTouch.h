#pragma once

namespace pf {
class ScrollView;
class View;
}  // namespace pf

// The application's rule for a drag that starts on a view inside a scroll view: the scroll
// view takes the touch over only from a plain button (exactly the toolkit's button class, not
// a subclass), so lists scroll when dragged by their buttons, while every other view or
// control keeps its drag. Scroll views that give their own answer keep it.
class UIScrollViewTouch {
public:
    static bool touchesShouldCancelInContentView(pf::ScrollView& scrollView, pf::View& view);
    // Makes the rule the answer of every scroll view of the application.
    static void install();
};
