/*
 * Checks modal overlays against a recording delegate. It covers alert and action sheet button
 * indexing, the callbacks their delegates receive, alert layout and text entry, and progress
 * overlays that hide on a timer or on request. OverlayRecorder logs each callback as a string, so
 * tests compare whole sequences. Progress overlays add every label text to
 * ProgressHUD::shownTexts, a bounded log that the last tests read.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tests/support/UITest.h"

using namespace pf;
using namespace pf::test;

namespace {

// Implements both delegate interfaces; the two clickedButtonAtIndex overloads differ only by their
// AlertView or ActionSheet argument.
struct OverlayRecorder : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> log;
    std::string typed;
    void clickedButtonAtIndex(AlertView& alert, int index) override
    {
        log.push_back("alert " + std::to_string(index) + " " + alert.buttonTitleAtIndex(index));
        // Read at click time, before the dismissal callback, while the alert's text field still
        // holds the typed text.
        if (auto f = alert.textFieldAtIndex(0))
            typed = f->text();
    }
    // Logged after the click entry, which gives the "alert" then "gone" order one test checks.
    void didDismissWithButtonIndex(AlertView&, int index) override { log.push_back("gone " + std::to_string(index)); }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override
    {
        log.push_back("sheet " + std::to_string(index) + " " + sheet.buttonTitleAtIndex(index));
    }
};

class OverlayTest : public UITest {};

TEST_F(OverlayTest, AlertButtonsAreIndexedCancelFirstAndReportedToTheDelegate)
{
    auto recorder = std::make_shared<OverlayRecorder>();
    // With a cancel title, cancel takes index 0 and the others follow, so "确定" is 1. Without one,
    // cancelButtonIndex is -1 and the others start at 0, so "二" is 1.
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        std::string choose;
        std::string expected;
    } cases[] = {
        {"取消", {"确定"}, "确定", "alert 1 确定"},
        {"取消", {"一", "二"}, "取消", "alert 0 取消"},
        {"", {"一", "二"}, "二", "alert 1 二"},
    };
    for (auto& c : cases) {
        recorder->log.clear();
        {
            // Nobody keeps the alert but the window.
            auto alert = AlertView::create("标题", "消息", recorder, c.cancel, c.others);
            alert->show();
            EXPECT_EQ(alert->cancelButtonIndex(), c.cancel.empty() ? -1 : 0);
        }
        // The alert is still shown after the local pointer's scope has ended.
        ASSERT_TRUE(visibleAlert());
        ASSERT_TRUE(chooseAlertButton(c.choose));
        ASSERT_FALSE(recorder->log.empty());
        EXPECT_EQ(recorder->log.front(), c.expected);
        EXPECT_EQ(visibleAlert(), nullptr);
    }
    // A delegate gone before the choice is simply not told.
    auto alert = AlertView::create("", "", recorder, "好", {});
    alert->show();
    // Drops the only strong reference to the recorder before the choice is made.
    recorder.reset();
    EXPECT_TRUE(chooseAlertButton(0));
}

TEST_F(OverlayTest, AnAlertOfButtonsAloneShowsNothingAboveThem)
{
    // The panel's height above its buttons, for an alert with and without texts.
    auto spaceAbove = [](const std::string& title, const std::string& message) {
        auto alert = AlertView::create(title, message, {}, "取消", {"加为朋友", "加为网友"});
        alert->show();
        auto first = findViewWithText(alert, "加为朋友");
        EXPECT_TRUE(first && first->superview());
        const double above = first ? first->frame().y() : -1;
        chooseAlertButton("取消");
        return above;
    };
    // With an empty title and message, the first button sits at y 0 in its panel.
    EXPECT_EQ(spaceAbove("", ""), 0);
    EXPECT_GT(spaceAbove("", "删除后将无法及时收到对方动态"), 20);
    EXPECT_GT(spaceAbove("确定删除好友吗?", ""), 20);
}

TEST_F(OverlayTest, PlainTextAlertTakesTheKeyboardAndHandsTheTextOver)
{
    auto recorder = std::make_shared<OverlayRecorder>();
    auto alert = AlertView::create("请输入举报原因", "", recorder, "", {"确定", "取消"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    alert->show();
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    // PlainTextInput provides exactly one field, so index 1 gives nothing.
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    typeText("广告");
    ASSERT_TRUE(chooseAlertButton(0));
    EXPECT_EQ(recorder->typed, "广告");
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"alert 0 确定", "gone 0"}));
    // Dismissing the alert also takes focus away from its field.
    EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
}

TEST_F(OverlayTest, ActionSheetPutsDestructiveFirstAndCancelLastAndBackdropCancels)
{
    auto recorder = std::make_shared<OverlayRecorder>();
    auto sheet = ActionSheet::create("", recorder, "取消", "删除", {"拍照", "从相册选择"});
    // Destructive is first at 0, the others are 1 and 2, and cancel is last at 3, so "从相册选择"
    // reports 2.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(window);
    settle();
    ASSERT_TRUE(chooseAlertButton("从相册选择"));
    EXPECT_EQ(recorder->log, std::vector<std::string>{"sheet 2 从相册选择"});

    recorder->log.clear();
    auto plain = ActionSheet::create("", recorder, "取消", "", {"拍照"});
    // Without a destructive title, "拍照" is 0 and cancel is 1.
    EXPECT_EQ(plain->cancelButtonIndex(), 1);
    plain->showInView(window);
    settle();
    // (160,40) lies outside the sheet; tapping the backdrop reports the cancel index as a click.
    tapAt({160, 40});
    EXPECT_EQ(recorder->log, std::vector<std::string>{"sheet 1 取消"});
}

TEST_F(OverlayTest, ToastHidesOnTheClockAndTwoToastsShowTogether)
{
    auto vc = ViewController::create();
    auto nav = NavigationController::create(vc);
    show(nav);
    auto toast = [&](const std::string& text) {
        auto hud = ProgressHUD::showHUDAddedTo(nav->view(), true);
        hud->setMode(ProgressHUDMode::Text);
        hud->setLabelText(text);
        hud->margin = 10;
        hud->removeFromSuperViewOnHide = true;
        // The animated hide starts 1.5 s after showing; removeFromSuperViewOnHide then drops the
        // window's reference, so the weak pointer expires.
        hud->hide(true, 1.5);
        return std::weak_ptr<ProgressHUD>(hud);
    };
    auto first = toast("回复成功");
    advance(1.0);
    auto second = toast("删除评论成功");
    EXPECT_EQ(findViews<ProgressHUD>(nav->view()).size(), 2u);
    auto texts = visibleTexts(nav->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "回复成功"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "删除评论成功"), texts.end());
    advance(0.6);  // 1.6 s: the first one is fading out
    EXPECT_FALSE(first.expired());
    advance(0.3);  // its fade is over
    // The fade started at 1.5 s was still running at 1.6 s and has finished by 1.9 s.
    EXPECT_TRUE(first.expired()) << "removed and released once hidden";
    EXPECT_FALSE(second.expired());
    settle();
    EXPECT_TRUE(second.expired());
    // Both label texts are logged, in the order they were shown.
    EXPECT_EQ(ProgressHUD::shownTexts(), (std::vector<std::string>{"回复成功", "删除评论成功"}));
}

TEST_F(OverlayTest, IndeterminateAndBarOverlaysSwitchTextAndHideOnRequest)
{
    auto hud = ProgressHUD::showHUDAddedTo(window, false);
    hud->setLabelText("加载中");
    hud->setMode(ProgressHUDMode::DeterminateHorizontalBar);
    hud->setProgress(0.5);
    hud->setLabelText("上传中");
    EXPECT_EQ(ProgressHUD::HUDForView(window), hud);
    // Returns true when a HUD was found and hidden; the second call finds none and returns false.
    EXPECT_TRUE(ProgressHUD::hideHUDForView(window, false));
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_FALSE(ProgressHUD::hideHUDForView(window, false));
    // Each setLabelText adds to the log, including the text set before the mode change.
    EXPECT_EQ(ProgressHUD::shownTexts(), (std::vector<std::string>{"加载中", "上传中"}));
}

TEST_F(OverlayTest, TheLogOfShownTextsKeepsTheLatestOnlyOverALongSession)
{
    for (int i = 0; i < 1000; ++i) {
        auto hud = ProgressHUD::showHUDAddedTo(window, false);
        hud->setLabelText("第" + std::to_string(i) + "条");
        ProgressHUD::hideHUDForView(window, false);
    }
    const auto& texts = ProgressHUD::shownTexts();
    ASSERT_EQ(texts.size(), 256u);
    // The log keeps only the last 256 texts: of entries 0 to 999 it holds 1000 - 256 = 744 through
    // 999.
    EXPECT_EQ(texts.front(), "第744条");
    EXPECT_EQ(texts.back(), "第999条");
}

}  // namespace
