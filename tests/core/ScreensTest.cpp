// The screen registry: what start-up installs, what a test may replace, and what an opener
// gets for a screen still to come.
#include <gtest/gtest.h>

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "tests/support/ProcessReset.h"
#include "tests/support/UITest.h"

namespace {

// Adds nothing to UITest; the tests use its show() and window to put screens on screen and search
// their views.
class ScreensTest : public pf::test::UITest {};

// Every listed name is expected to be registered once the fixture is set up, with no screen opened
// first.
TEST_F(ScreensTest, StartUpInstallsEverySubsystemsScreensAndTheirActions)
{
    // One name a subsystem, the tab frame's screens among them.
    for (const char* name : {"RootViewController", "PostViewController", "HotNavigationController", "QNWaterfallVC",
                             "PlateTableViewController", "MyTableViewController", "LoginViewController",
                             "NewPostViewController", "QNSuperCSTabVC"})
        EXPECT_TRUE(Screens::has(name)) << name;
    // With empty arguments and a null screen to act from, each action is expected to return false
    // rather than act.
    for (const char* action : {"reloadPortalTab", "openAdvertTarget"})
        EXPECT_FALSE(Screens::perform(action, {}, nullptr)) << action << " declines without a screen to act from";
}

// A test's own factory replaces an installed screen until the process is reset.
TEST_F(ScreensTest, AReplacedFactoryComesBackWithTheProcessReset)
{
    auto mine = pf::ViewController::create();
    // The factory captures `mine` by reference and hands back that same pointer, so make() is
    // expected to return it unchanged.
    Screens::add("RecommendFriendTableVC", [&](const ScreenArgs&) { return mine; });
    EXPECT_EQ(Screens::make("RecommendFriendTableVC"), mine);

    // After the reset the registry holds the start-up factory again, so the result is neither
    // `mine` nor a placeholder, checked both by the flag and by type.
    pf::test::resetProcess();
    auto installed = Screens::make("RecommendFriendTableVC");
    EXPECT_NE(installed, mine);
    EXPECT_FALSE(Screens::isPlaceholder("RecommendFriendTableVC"));
    EXPECT_FALSE(std::dynamic_pointer_cast<PlaceholderViewController>(installed));
}

TEST_F(ScreensTest, APlaceholderShowsWhatItWasGivenAndNoClassName)
{
    // Registers the name as a placeholder; make() then gives a PlaceholderViewController that
    // keeps the arguments it was made with.
    Screens::addPlaceholder("ComingSoonViewController");
    auto screen = std::dynamic_pointer_cast<PlaceholderViewController>(
        Screens::make("ComingSoonViewController", {keys::postId("123"), keys::title("话题")}));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(Screens::isPlaceholder("ComingSoonViewController"));
    EXPECT_EQ(screen->screenClassName(), "ComingSoonViewController");
    EXPECT_EQ(screen->args().get(keys::postId), "123");
    EXPECT_EQ(screen->title(), "话题");
    // Only once it is inside a navigation controller shown in the window do the placeholder's
    // labels exist for findViews to collect.
    show(pf::NavigationController::create(screen));
    std::string shown;
    for (const auto& label : pf::test::findViews<pf::Label>(window))
        shown += label->text() + "\n";
    // Arguments appear to the user as "key: value" lines, while the class name, though kept by the
    // screen, must appear in none of them.
    EXPECT_NE(shown.find("postId: 123"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("ComingSoonViewController"), std::string::npos) << shown;
}

TEST_F(ScreensTest, AnUnknownNameGivesAPlaceholderAndAnUnknownActionDeclines)
{
    // An unregistered name still yields a placeholder rather than null, named after what was asked
    // for.
    auto screen = std::dynamic_pointer_cast<PlaceholderViewController>(Screens::make("NoSuchViewController"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->screenClassName(), "NoSuchViewController");
    EXPECT_FALSE(Screens::perform("noSuchAction"));
}

TEST_F(ScreensTest, ObjectsTravelBesideTheValues)
{
    int calls = 0;
    std::function<void()> callback = [&] { ++calls; };
    static constexpr ScreenKey<std::function<void()>> done{"done"};
    // Shares the name "done" with the key above but reads an int, so reading it yields 0 instead
    // of the stored function.
    static constexpr ScreenKey<int> doneAsNumber{"done"};
    Screens::add("Picker", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        // An absent or differently typed value reads as an empty std::function, so it is tested
        // before it is called.
        if (auto callback = args.get(done))
            callback();
        EXPECT_EQ(args.get(doneAsNumber), 0) << "another type reads as its default";
        return pf::ViewController::create();
    });
    // The factory runs inside make(), so the callback has already run once when make() returns.
    Screens::make("Picker", {done(callback)});
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreensTest, PushNeedsANavigationControllerAndPresentWrapsTheScreen)
{
    auto root = pf::ViewController::create();
    show(root);
    // Pushing from a screen that sits in no navigation controller gives nullptr and pushes
    // nothing.
    EXPECT_EQ(Screens::push("PostViewController", {}, root), nullptr);

    auto nav = pf::NavigationController::create(pf::ViewController::create());
    show(nav);
    // Pushed from the navigation controller's top screen, the new screen is expected to become the
    // top.
    auto pushed = Screens::push("PostViewController", {keys::postId("7")}, nav->topViewController(), false);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(nav->topViewController(), pushed);

    // Presenting wraps the screen; the test expects its title and a left bar button item on the
    // result.
    auto presented = Screens::present("LoginViewController", {}, nav, false);
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->title(), "登录");
    EXPECT_TRUE(presented->navigationItem()->leftBarButtonItem());
}

// Callbacks are registered by name. The order checked below, second before "first again", shows
// that a name registered again swaps its callback but keeps its original place, and so still runs
// after "test.second".
TEST(ProcessStateTest, ResetsRunLatestFirstAndANameRegisteredAgainReplacesItsReset)
{
    std::vector<std::string> order;
    pf::ProcessState::onReset("test.first", [&] { order.push_back("first"); });
    pf::ProcessState::onReset("test.second", [&] { order.push_back("second"); });
    pf::ProcessState::onReset("test.first", [&] { order.push_back("first again"); });
    pf::ProcessState::resetAll();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first again"}));
    order.clear();
    // Names in the list are skipped, so only the "test.first" callback runs.
    pf::ProcessState::resetAllBut({"test.second"});
    EXPECT_EQ(order, (std::vector<std::string>{"first again"}));
    // Registering nullptr drops both callbacks, so later resets never touch `order` after this
    // test has ended.
    pf::ProcessState::onReset("test.first", nullptr);
    pf::ProcessState::onReset("test.second", nullptr);
}

TEST_F(ScreensTest, AnArgumentTheScreenNeverReadsIsReportedWithScreenAndKey)
{
    std::vector<std::string> reported;
    // Returns the reporter it replaces, which is put back at the end so later tests keep the usual
    // reporting.
    auto previous = Screens::setUnreadArgumentReport(
        [&](const std::string& screen, const std::string& key) { reported.push_back(screen + " " + key); });
    Screens::add("Reader", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        // The factory reads only postId, so pindaoId is the one argument left unread when the
        // temporary arguments of the next make() are destroyed.
        args.get(keys::postId);
        return pf::ViewController::create();
    });
    Screens::make("Reader", {keys::postId("1"), keys::pindaoId("2")});
    // Arguments kept by whoever opened the screen are checked once they let go of them.
    {
        // Arguments the opener keeps are not checked when make() returns; they are checked only
        // when `kept` is destroyed.
        ScreenArgs kept{keys::userId("3")};
        Screens::make("Reader", kept);
        // Only the pindaoId report has come in, because `kept` is still alive here.
        EXPECT_EQ(reported.size(), 1u);
        // Reading userId before the scope ends means its destruction reports nothing for it.
        kept.get(keys::userId);
    }
    Screens::setUnreadArgumentReport(previous);
    EXPECT_EQ(reported, std::vector<std::string>{"Reader pindaoId"});
}

}  // namespace
