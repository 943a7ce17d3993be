// Screens as they sit under the bars, against the demo community: every screen the registry
// opens, shown where the client shows it, first shows everything that takes a tap below the
// navigation bar; and a second tap on a button while a push slides does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Pindao.h"
#include "core/QNAppSetting.h"
#include "core/RootViewController.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/DemoUITest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "writing/NewPostViewController.h"

namespace {

using pf::Rect;
using pf::View;

class ScreensUnderBarsTest : public pf::test::DemoUITest {
protected:
    void registerDemoActions() override { registerEveryAction(demo); }
};

// Whether a finger on the view acts: a control that is enabled, a row of a list, a text that
// edits, a view with a tap recognizer of its own (a scroll view's covers all of it and says
// nothing about where its content lies).
bool takesTaps(const std::shared_ptr<View>& view)
{
    if (auto control = std::dynamic_pointer_cast<pf::Control>(view))
        return control->isEnabled();
    if (std::dynamic_pointer_cast<pf::TableViewCell>(view)) {
        for (auto up = view->superview(); up; up = up->superview())
            if (auto table = std::dynamic_pointer_cast<pf::TableView>(up))
                return table->allowsSelection();
        return false;
    }
    if (std::dynamic_pointer_cast<pf::CollectionViewCell>(view))
        return true;
    if (auto text = std::dynamic_pointer_cast<pf::TextView>(view))
        return text->isEditable();
    if (std::dynamic_pointer_cast<pf::ScrollView>(view))
        return false;
    for (const auto& g : view->gestureRecognizers())
        if (g->isEnabled() && g->isTap())
            return true;
    return false;
}

// The part of the view a person sees, in window coordinates: inside the window and every
// scroll view or clipping view around it, none of them hidden, transparent or deaf to touches.
Rect visiblePart(const std::shared_ptr<View>& view)
{
    Rect part = view->convertRectToView(view->bounds(), nullptr);
    for (auto v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01 || !v->isUserInteractionEnabled())
            return {};
        if (v != view && (v->clipsToBounds() || std::dynamic_pointer_cast<pf::ScrollView>(v)))
            part = part.intersection(v->convertRectToView(v->bounds(), nullptr));
        if (!v->superview())
            part = part.intersection(v->bounds());
    }
    return part;
}

// What takes a tap and lies, wholly or partly, above `top` (window y).
std::vector<std::string> tappablesAbove(const std::shared_ptr<View>& root, double top)
{
    std::vector<std::string> out;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        if (v != root && takesTaps(v)) {
            Rect part = visiblePart(v);
            if (!part.isEmpty() && part.minY() < top - 0.5) {
                std::ostringstream line;
                line << typeid(*v).name() << " \"" << pf::test::textOf(*v) << "\" y " << part.minY() << "-" << part.maxY();
                out.push_back(line.str());
            }
        }
        for (const auto& s : v->subviews())
            walk(s);
    };
    walk(root);
    return out;
}

TEST_F(ScreensUnderBarsTest, EveryScreenFirstShowsWhatTakesATapBelowTheBar)
{
    logIn("13900000001");
    std::optional<bool> fetched;
    QNAppSetting::requestJsonCompletion([&](bool ok) { fetched = ok; });
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    ASSERT_TRUE(*fetched);
    QNAppSetting::standardSetting().updateData();
    auto channel = std::make_shared<Pindao>();
    channel->pindaoId = "101";
    channel->name = "湖畔闲话";
    channel->desc = "湖边的日常";
    channel->imageId = "0";

    enum class Where { Pushed, Tab, Presented, Elsewhere };
    struct Way {
        std::string label;
        ScreenArgs args;
        Where where = Where::Pushed;
    };
    // How a screen is shown where it is not simply pushed without arguments.
    std::map<std::string, std::vector<Way>> ways;
    for (const char* tab : {"HotNavigationController", "PlateTableViewController", "MyTableViewController", "QNWaterfallVC"})
        ways[tab] = {{"tab", {}, Where::Tab}};
    ways["QNSuperCSTabVC"] = {{"tab with its bar", {keys::urlStr(demo.baseUrl() + "/pages/portal"), keys::isShowTitle(true)}, Where::Tab},
                              {"tab without a bar", {keys::urlStr(demo.baseUrl() + "/pages/portal"), keys::isShowTitle(false)}, Where::Tab}};
    ways["RootViewController"] = {{"the tab frame itself", {}, Where::Elsewhere}};
    // Shown over the whole window, with no navigation bar of theirs.
    for (const char* alone : {"LookPictureVC", "ScanViewController", "MsgSendRootViewController"})
        ways[alone] = {{"presented", {}, Where::Presented}};
    ways["CreatePindaoTableVC"] = {{"introduction", {keys::pindaoMode(1), keys::pindao(channel)}},
                                   {"edit", {keys::pindaoMode(2), keys::pindao(channel)}}};
    ways["PostViewController"] = {{"a topic", {keys::postId("51001")}}};
    for (const char* byChannel : {"PindaoIndexViewController", "PindaoFansViewController"})
        ways[byChannel] = {{"a channel", {keys::pindaoId("101")}}};
    ways["PersonageSlideVC"] = {{"a person", {keys::userId("10002")}}};

    const auto names = Screens::names();
    ASSERT_GT(names.size(), 40u);
    for (const auto& name : names) {
        if (Screens::isPlaceholder(name))
            continue;
        auto found = ways.find(name);
        const std::vector<Way> list = found != ways.end() ? found->second : std::vector<Way>{{"pushed", {}}};
        for (const Way& way : list) {
            if (way.where == Where::Elsewhere)
                continue;
            SCOPED_TRACE(name + ", " + way.label);
            auto screen = Screens::make(name, way.args);
            ASSERT_TRUE(screen);
            auto tabs = pf::TabBarController::create();
            std::shared_ptr<pf::NavigationController> nav;
            if (way.where == Where::Tab) {
                nav = std::dynamic_pointer_cast<pf::NavigationController>(screen);
                if (!nav)
                    nav = pf::NavigationController::create(screen);
                tabs->setViewControllers({nav});
            } else {
                nav = pf::NavigationController::create(pf::ViewController::create());
                tabs->setViewControllers({nav});
                show(tabs);
                if (way.where == Where::Presented)
                    nav->topViewController()->presentViewController(screen, false);
                else
                    nav->pushViewController(screen, false);
            }
            show(tabs);
            ASSERT_TRUE(pf::test::waitUntilIdle());
            pf::test::settle();
            ASSERT_TRUE(pf::test::waitUntilIdle());
            window->layoutIfNeeded();
            auto top = way.where == Where::Presented ? screen : nav->topViewController();
            ASSERT_TRUE(top);
            const double barBottom = way.where == Where::Presented || nav->isNavigationBarHidden()
                                         ? pf::NavigationBar::kStatusBarHeight
                                         : pf::NavigationBar::kStatusBarHeight + pf::NavigationBar::kHeight;
            const auto under = tappablesAbove(top->view(), barBottom);
            EXPECT_TRUE(under.empty()) << ::testing::PrintToString(under);
            if (auto presented = nav->presentedViewController())
                presented->dismissViewControllerAnimated(false);
            window->setRootViewController(nullptr);
            ASSERT_TRUE(pf::test::waitUntilIdle());
        }
    }
}

// The composer as a person reaches it: the tab frame's centre button, a title and a body typed,
// the channel picked in the chooser; then 发表 twice, the second time 80 ms after the first,
// when the reply has come and the topic page is sliding in over the composer.
TEST_F(ScreensUnderBarsTest, TwoQuickTapsOnPublishSendOneTopic)
{
    logIn("13900000001");
    QNAppSetting::standardSetting().updateData();
    auto frame = std::dynamic_pointer_cast<RootViewController>(Screens::make("RootViewController"));
    ASSERT_TRUE(frame);
    show(frame);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    ASSERT_TRUE(frame->btn);
    ASSERT_TRUE(pf::test::tap(frame->btn));
    pf::test::settle();
    auto composerNav = std::dynamic_pointer_cast<pf::NavigationController>(frame->presentedViewController());
    ASSERT_TRUE(composerNav);
    auto composer = std::dynamic_pointer_cast<NewPostViewController>(composerNav->topViewController());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(pf::test::tapText(YTLocalizable::localized("选择") + QNAppSetting::standardSetting().pindaoName()));
    pf::test::settle();
    auto chooser = composerNav->topViewController();
    ASSERT_NE(chooser, composer);
    ASSERT_TRUE(waitFor([&] { return pf::test::findViewWithText(chooser->view(), "湖畔闲话") != nullptr; }));
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    ASSERT_TRUE(pf::test::tapText("湖畔闲话")) << "the first default channel can be picked";
    pf::test::settle();
    ASSERT_EQ(composerNav->topViewController(), composer);
    EXPECT_EQ(composer->pindaoLabel->text(), "湖畔闲话");
    ASSERT_TRUE(pf::test::tap(composer->titleText));
    pf::test::typeText("湖边散步");
    ASSERT_TRUE(pf::test::tap(composer->contentTV));
    pf::test::typeText("傍晚的风很舒服");

    auto publish = pf::test::findViewWithText(composerNav->navigationBar(), YTLocalizable::localized("发表"));
    ASSERT_TRUE(publish);
    const pf::Point spot = publish->convertPointToView(publish->bounds().center(), nullptr);
    const pf::test::RequestLog requestLog(demo.http());
    ASSERT_TRUE(pf::test::tapAt(spot));
    ASSERT_TRUE(waitFor([&] { return composerNav->topViewController() != composer; })) << "the topic page comes";
    // The window's host hands the second click over as it comes, whether or not a frame was
    // drawn since the push began.
    pf::RunLoop::main().advance(0.08);
    window->touchBegan(spot);
    window->touchEnded(spot);
    ASSERT_TRUE(pf::test::waitUntilIdle());
    pf::test::settle();
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(requestLog.requestsForAction("lbbs/new_post_plus").size(), 1u);
    EXPECT_FALSE(pf::Application::sharedApplication().isIgnoringInteractionEvents()) << "touches are taken again";
}

}  // namespace
