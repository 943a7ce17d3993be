#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "tests/support/UITest.h"

#include <functional>
#include <memory>
#include <string>

using namespace pf;
using namespace pf::test;

namespace {

// A reply keeps its screen alive and may come back to it after the user left: whatever it then
// asks of the screen's place (push, pop, present, dismiss) must leave the window as it is.
class LeftStackTest : public UITest {};

std::shared_ptr<ViewController> plainScreen()
{
    return ViewController::create();
}

TEST_F(LeftStackTest, AScreenThatLeftItsStackPushesPopsPresentsAndDismissesNothing)
{
    struct Way {
        const char* name;
        // Shows the screen where a person reaches it, leaves it the person's way (animated, and
        // asked again while it still slides or after) and returns it.
        std::function<std::shared_ptr<ViewController>(std::shared_ptr<NavigationController>&, bool settleFirst)> leave;
    };
    const Way ways[] = {
        {"popped by back",
         [](std::shared_ptr<NavigationController>& nav, bool settleFirst) {
             auto screen = plainScreen();
             nav->pushViewController(screen, false);
             nav->popViewControllerAnimated(true);
             if (settleFirst)
                 settle();
             return screen;
         }},
        {"dismissed, inside the navigation it was presented in",
         [](std::shared_ptr<NavigationController>& nav, bool settleFirst) {
             auto screen = plainScreen();
             nav->topViewController()->presentViewController(NavigationController::create(screen), false);
             screen->dismissViewControllerAnimated(true);
             if (settleFirst)
                 settle();
             return screen;
         }},
        {"replaced with the whole stack",
         [](std::shared_ptr<NavigationController>& nav, bool settleFirst) {
             auto root = nav->topViewController();
             auto screen = plainScreen();
             nav->pushViewController(screen, false);
             nav->setViewControllers({root}, true);
             if (settleFirst)
                 settle();
             return screen;
         }},
    };
    for (const auto& way : ways)
        for (bool settleFirst : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (settleFirst ? ", after the slide" : ", while it slides"));
            auto root = plainScreen();
            auto nav = NavigationController::create(root);
            show(nav);
            auto gone = way.leave(nav, settleFirst);
            ASSERT_TRUE(gone->hasLeftItsStack());

            if (auto itsNav = gone->navigationController())
                itsNav->pushViewController(plainScreen(), false);
            if (auto itsNav = gone->navigationController())
                itsNav->popToRootViewControllerAnimated(false);
            gone->presentViewController(plainScreen(), false);
            gone->dismissViewControllerAnimated(false);
            settle();

            EXPECT_EQ(nav->viewControllers().size(), 1u);
            EXPECT_EQ(nav->topViewController(), root);
            EXPECT_EQ(nav->presentedViewController(), nullptr);
            EXPECT_EQ(gone->presentedViewController(), nullptr);
            EXPECT_EQ(window->subviews().size(), 1u) << "nothing laid over the window";
            EXPECT_EQ(root->view()->window(), window);

            // Placed again, it works as any screen does.
            nav->pushViewController(gone, false);
            EXPECT_FALSE(gone->hasLeftItsStack());
            gone->navigationController()->pushViewController(plainScreen(), false);
            EXPECT_EQ(nav->viewControllers().size(), 3u);
        }

    // A screen never placed anywhere (built alone, as a test does) is not "gone".
    auto alone = plainScreen();
    EXPECT_FALSE(alone->hasLeftItsStack());
}

TEST_F(LeftStackTest, NoTouchIsTakenWhileAPresentOrDismissSlides)
{
    int under = 0, onTop = 0;
    auto root = plainScreen();
    auto rootButton = Button::create({20, 300, 200, 44});
    rootButton->addTarget([&under](Control&) { ++under; }, ControlEvent::TouchUpInside);
    root->view()->addSubview(rootButton);
    show(NavigationController::create(root));
    const Point spot = rootButton->convertPointToView(rootButton->bounds().center(), nullptr);

    auto top = plainScreen();
    auto topButton = Button::create({20, 300, 200, 44});
    top->view()->addSubview(topButton);
    // A double click on a button that closes its screen: the second click must not reach the
    // screen underneath while the first one's dismissal slides.
    topButton->addTarget(
        [&onTop, weak = std::weak_ptr<ViewController>(top)](Control&) {
            ++onTop;
            if (auto t = weak.lock())
                t->dismissViewControllerAnimated(true);
        },
        ControlEvent::TouchUpInside);

    root->presentViewController(top, true);
    advance(0.1);
    EXPECT_FALSE(tapAt(spot)) << "mid-present";
    settle();
    EXPECT_TRUE(tapAt(spot));
    EXPECT_EQ(onTop, 1);
    advance(0.08);
    EXPECT_FALSE(tapAt(spot)) << "mid-dismiss";
    settle();
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(tapAt(spot)) << "dismissed";
    EXPECT_EQ(under, 1);
    EXPECT_EQ(onTop, 1);
}

}  // namespace
