/*
 * Checks how QNAppSetting reads a settings document. Each case archives a JSON document under this
 * build's file name in a temporary home, calls updateData on the shared setting and reads the
 * parsed fields back. SetUp puts the main run loop on a manual clock and resets the shared
 * setting. TearDown resets it again so that no parsed values leak into later tests. The doc and
 * item helpers build the shape {"ret":1,"list":[{"key":...,"setting":...}]}, with any extra
 * top-level fields taken from `top`.
 */
#include <gtest/gtest.h>

#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/RunLoop.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/TempHome.h"

using pf::Json;

namespace {

// The temporary home keeps each test's archive out of the real documents folder.
class ShellSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        QNAppSetting::standardSetting().reset();
    }
    void TearDown() override { QNAppSetting::standardSetting().reset(); }

    // Stores `document` as this version's archive and applies it.
    QNAppSetting& apply(const Json& document)
    {
        std::string name = QNAppSetting::appSettingFileName();
        // The archive's file name doubles as its key, and a failed write shows up here rather than
        // as a puzzling parse result.
        EXPECT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
        auto& setting = QNAppSetting::standardSetting();
        // updateData re-reads the archive, so the same shared object returned here reflects each
        // new document.
        setting.updateData();
        return setting;
    }
    static Json item(const std::string& key, Json setting) { return {{"key", key}, {"setting", std::move(setting)}}; }
    static Json doc(std::vector<Json> items, Json top = Json::object())
    {
        // "ret" is set after `top` is taken, so a caller's `top` cannot change it.
        top["ret"] = 1;
        top["list"] = items;
        return top;
    }
    pf::test::TempHome home;
};

// The setting must be JSON text holding a "color" string of seven characters. The first character
// is skipped, and the leading hex digits of the rest are read as one number: "#00FFzz" reads
// 0x00FF, giving red 0, green 0 and blue 255.
TEST_F(ShellSettingsTest, ThemeColourTexts)
{
    struct Case {
        Json setting;
        std::optional<pf::Color> expected;
    } cases[] = {
        {R"({"color":"#21C1A1"})", pf::Color::rgb255(33, 193, 161)},
        {R"({"color":"x2e8bc0"})", pf::Color::rgb255(0x2e, 0x8b, 0xc0)},  // the first character is dropped unread
        {R"({"color":"21C1A1"})", std::nullopt},                           // six characters
        {R"({"color":"#21C1A1 "})", std::nullopt},                         // eight
        {R"({"color":"#GGGGGG"})", std::nullopt},                          // no leading hex digit
        {R"({"color":"#00FFzz"})", pf::Color::rgb255(0, 0, 255)},          // leading digits only
        {R"({"color":7})", std::nullopt},
        {"not json", std::nullopt},
        {Json{{"color", "#21C1A1"}}, std::nullopt},  // an object, not JSON text
    };
    for (const auto& c : cases) {
        auto& s = apply(doc({item("themecolor", c.setting)}));
        // The dump in the failure message shows which case failed.
        EXPECT_EQ(s.themeColor(), c.expected) << c.setting.dump();
    }
    // The last case left no colour, so the default applies, and the default is (33,193,161).
    EXPECT_EQ(QNAppSetting::standardSetting().themeColorOrDefault(), pf::Color::rgb255(33, 193, 161));
}

// For a repeated key, the first item counts: "style" is 1, not 0. The switches read as shown: "0"
// turns isOpenValidateCode on, "0" turns isOpenAnonymity off, and only the text "1" turns
// languages on.
TEST_F(ShellSettingsTest, FirstItemWinsAndTheSwitches)
{
    auto& s = apply(doc({item("style", "1"), item("style", "0"), item("isOpenValidateCode", "0"),
                         item("isOpenAnonymity", "0"), item("language_offOn", "1"), item("language", "zh|en|bo"),
                         item("app_status", 1)},
                        {{"app_status", "0"}}));
    EXPECT_EQ(s.naviCellStyle(), 1);
    EXPECT_TRUE(s.isOpenValidateCode());
    EXPECT_FALSE(s.isOpenAnonymity());
    EXPECT_TRUE(s.isOpenLanguages());
    EXPECT_EQ(s.languages(), (std::vector<std::string>{"zh", "en", "bo"}));
    EXPECT_FALSE(s.isCreatePindaoLimit());  // only the top-level "app_status" counts

    // `s` is still the shared object, so these checks read the newly applied document.
    apply(doc({item("isOpenValidateCode", "1"), item("language_offOn", 1), item("language", Json::array()),
               item("style", "2")},
              {{"app_status", 1}}));
    EXPECT_FALSE(s.isOpenValidateCode());
    EXPECT_FALSE(s.isOpenLanguages());  // a number, not text
    EXPECT_TRUE(s.languages().empty());
    // A "style" of "2" reads as 0.
    EXPECT_EQ(s.naviCellStyle(), 0);
    EXPECT_TRUE(s.isCreatePindaoLimit());
    EXPECT_TRUE(s.isOpenAnonymity());  // missing

    // With an empty list, the labels fall back to localized defaults, and there is no advert and
    // no tabs. The latitude is printed with six decimals.
    apply(doc({}));
    EXPECT_FALSE(s.isOpenValidateCode());
    EXPECT_EQ(s.unfocusName(), YTLocalizable::localized("关注"));
    EXPECT_EQ(s.focusName(), YTLocalizable::localized("已关注"));
    EXPECT_EQ(s.pindaoName(), YTLocalizable::localized("频道"));
    EXPECT_FALSE(s.ad());
    EXPECT_TRUE(s.tabs().empty());
    EXPECT_EQ(s.address(), "");
    EXPECT_EQ(s.latitudeStr(), "0.000000");
}

// "tabs" is JSON text whose "tabs" array may hold non-objects, which are skipped, and ids given as
// text, such as "4", which are read as numbers.
TEST_F(ShellSettingsTest, TabsAdvertAndLabels)
{
    Json tabs = {{"tabs",
                  {{{"id", 0}, {"name", "首页"}, {"img", "a"}, {"img_s", "a_s"}},
                   "not a tab",
                   {{"id", "4"}, {"name", "照片墙"}, {"page", {{"kind_id", "12"}}}}}}};
    auto& s = apply(doc({item("tabs", tabs.dump()), item("app_start_ad", R"({"img_id":"42x","url":"http://a/b"})"),
                         item("app_focus_btn_name", "加入"), item("app_unfocus_btn_name", "已加入"),
                         item("app_pindao_name", 5), item("navigation", R"([{"kind_id":1,"kind":"a"}])")}));
    ASSERT_EQ(s.tabs().size(), 2u);
    EXPECT_EQ(s.tabs()[0].imgNameSelected, "a_s");
    EXPECT_EQ(s.tabs()[1].ID, 4);
    EXPECT_EQ(s.tabs()[1].page["kind_id"], "12");
    ASSERT_TRUE(s.ad());
    // Only the leading digits of "42x" are kept.
    EXPECT_EQ(s.ad()->imageID, "42");
    EXPECT_EQ(s.ad()->urlStr, "http://a/b");
    EXPECT_EQ(s.unfocusName(), "加入");  // the follow button's label, crossed as the document has it
    EXPECT_EQ(s.focusName(), "已加入");
    // A numeric channel name is turned into text.
    EXPECT_EQ(s.pindaoName(), "5");
    EXPECT_EQ(s.hotNaviList()[0]["kind"], "a");

    // A "tabs" value that is an object gives no tabs. An advert without "img_id" gets "0", and a
    // numeric "url" becomes text.
    apply(doc({item("tabs", R"({"tabs":{}})"), item("app_start_ad", R"({"url":3})")}));
    EXPECT_TRUE(s.tabs().empty());
    ASSERT_TRUE(s.ad());
    EXPECT_EQ(s.ad()->imageID, "0");
    EXPECT_EQ(s.ad()->urlStr, "3");
    // An advert setting given as a JSON object rather than JSON text yields no advert.
    apply(doc({item("app_start_ad", Json{{"img_id", 3}})}));
    EXPECT_FALSE(s.ad());
}

// sd_json stores the property list's default when no archive exists. A new build version changes
// the archive's file name, so the old archive is ignored.
TEST_F(ShellSettingsTest, DefaultIsStoredOnceAndANewVersionIgnoresTheOldArchive)
{
    ASSERT_FALSE(QNAppSetting::isAppSettingFileExist());
    // The first call finds no archive and writes the default, which is why the file exists
    // afterwards.
    auto first = QNAppSetting::sd_json();
    ASSERT_TRUE(first);  // the property list's default
    EXPECT_TRUE(QNAppSetting::isAppSettingFileExist());

    apply(doc({item("style", "1")}));
    EXPECT_EQ(QNAppSetting::standardSetting().naviCellStyle(), 1);

    // Another build: its own file name, so the old archive is not read.
    shelltest::InfoOverride info([](Json& info) {
        // A different "app_ver" gives a different file name, and a default that fails to parse
        // exercises the empty-archive path.
        info["app_ver"] = "999";
        info["app_setting"] = "not json";
    });
    EXPECT_FALSE(QNAppSetting::isAppSettingFileExist());
    QNAppSetting::standardSetting().updateData();
    // Nothing parseable was read, so the style is 0 and there are no tabs.
    EXPECT_EQ(QNAppSetting::standardSetting().naviCellStyle(), 0);
    EXPECT_TRUE(QNAppSetting::standardSetting().tabs().empty());
    // A default that does not parse is stored as an empty archive and reads as none.
    EXPECT_TRUE(QNAppSetting::isAppSettingFileExist());
    EXPECT_FALSE(QNAppSetting::sd_json());
}

}  // namespace
