/*
 * Checks that VelmoUtil::showMsg shows an alert with the given title and message and two buttons,
 * cancel then confirm. The button titles follow the user language. Pressing either button closes
 * the alert. TearDown puts the language back to zh-Hans, so a language switched inside a test does
 * not carry over to the next one.
 */
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/ui/AlertView.h"
#include "tests/support/UITest.h"

namespace {

class ShowMsgTest : public pf::test::UITest {
protected:
    void TearDown() override
    {
        YTLocalizable::setUserlanguage("zh-Hans");
        UITest::TearDown();
    }
};

TEST_F(ShowMsgTest, AlertWithCancelAndConfirmThatBothOnlyClose)
{
    VelmoUtil::showMsg("加载失败,请检查网络", "提示");
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "加载失败,请检查网络");
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    EXPECT_TRUE(pf::test::chooseAlertButton("确定"));
    // settle lets the run loop handle the button press before the check that the alert is gone.
    pf::test::settle();
    EXPECT_FALSE(pf::test::visibleAlert());

    // After switching to English the cancel button reads Cancel, and choosing it by index closes
    // the alert as well.
    YTLocalizable::setUserlanguage("en");
    VelmoUtil::showMsg("m", "t");
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->buttonTitleAtIndex(0), "Cancel");
    EXPECT_TRUE(pf::test::chooseAlertButton(0));
    pf::test::settle();
    EXPECT_FALSE(pf::test::visibleAlert());
}

}  // namespace
