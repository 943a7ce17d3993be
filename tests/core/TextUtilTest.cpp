/*
 * Checks the text helpers with the time zone fixed to Shanghai and the main run loop on a manual
 * clock, so each expected string is exact. It covers relative post times, the 24-hour window and
 * timestamp parsing, count shortening in 万 and 亿, MD5, DES under a key read from the property
 * list, and language selection. The qnmsg tests install their own info through useInfo before each
 * cipher is built, and the language tests switch back to zh-Hans at the end because the chosen
 * language outlives a test.
 */
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "core/QNNumberUtil.h"
#include "core/TimeUtil.h"
#include "platform/foundation/RunLoop.h"

namespace {

// 2026-06-15 12:00:00 in Shanghai.
constexpr double kNoon = 1781496000;

class TimeUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // tzset makes the C library re-read TZ, so local-time formatting uses the fixed zone.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        // getCurrentTimestamp and the relative-time helpers read this clock, not the real one.
        pf::RunLoop::main().useManualClock(kNoon);
    }
};

TEST_F(TimeUtilTest, FriendlySimpleTimeByAge)
{
    struct Case {
        double age;
        const char* text;
    } cases[] = {
        {-500, "刚刚"},  // a clock running ahead of the server's
        {0, "刚刚"},
        {59, "刚刚"},
        {60, "1分钟前"},
        {3599, "59分钟前"},
        {3600, "1小时前"},
        {86399, "23小时前"},
        {86400, "06-14 12:00"},
        {86400 * 40, "05-06 12:00"},
    };
    // Under 60 seconds the text is "just now". Minutes and hours are cut down, so 3599 gives 59
    // minutes and 86399 gives 23 hours. From one full day on, it shows month-day and time, and
    // future times also read as "just now".
    for (const Case& c : cases)
        EXPECT_EQ(TimeUtil::getFriendlySimpleTime(static_cast<std::int64_t>(kNoon - c.age)), c.text)
            << "age " << c.age;
}

TEST_F(TimeUtilTest, ServerTimestampsAsTextOrWithFraction)
{
    EXPECT_EQ(TimeUtil::getFriendlySimpleTime(std::to_string(static_cast<long long>(kNoon) - 120)), "2分钟前");
    // 3600.9 seconds ago still counts as one whole hour.
    EXPECT_EQ(TimeUtil::getFriendlySimpleTime(kNoon - 3600.9), "1小时前");
    EXPECT_EQ(TimeUtil::getFriendlyTime("1772669229"), "03-05 08:07");
}

TEST_F(TimeUtilTest, AnotherYearShowsTheDateEvenWhenRecent)
{
    // Half a minute into New Year's Day, a timestamp from a minute earlier lies in last year.
    pf::RunLoop::main().useManualClock(1767196830);
    // A timestamp from the year before shows only the full date, even a minute old. Twenty seconds
    // back is still in the new year, so it stays "just now".
    EXPECT_EQ(TimeUtil::getFriendlySimpleTime(1767196830 - 60), "2025-12-31");
    EXPECT_EQ(TimeUtil::getFriendlyTime(1767196830 - 60), "2025-12-31");
    EXPECT_EQ(TimeUtil::getFriendlySimpleTime(1767196830 - 20), "刚刚");
}

TEST_F(TimeUtilTest, DayWindowAndParsing)
{
    // The window takes ages strictly under 86400 seconds, and any future time counts as inside.
    EXPECT_TRUE(TimeUtil::is24Inner(kNoon - 86399));
    EXPECT_FALSE(TimeUtil::is24Inner(kNoon - 86400));
    EXPECT_TRUE(TimeUtil::is24Inner(kNoon + 1000));
    // The far ends of what a reply may send.
    EXPECT_FALSE(TimeUtil::is24Inner("-99999999999999999999"));
    EXPECT_TRUE(TimeUtil::is24Inner("99999999999999999999"));
    EXPECT_FALSE(TimeUtil::getFriendlySimpleTime("99999999999999999999").empty());
    EXPECT_EQ(TimeUtil::getCurrentTimestamp(), static_cast<std::int64_t>(kNoon));
    pf::RunLoop::main().advance(0.75);
    // Fractions of a second are cut off, so 0.75 s later the timestamp is unchanged.
    EXPECT_EQ(TimeUtil::getCurrentTimestamp(), static_cast<std::int64_t>(kNoon));
    EXPECT_EQ(TimeUtil::getDateYearStr(kNoon), "2026");

    // Only the exact "YYYY-MM-DD HH:MM:SS.mmm" form, read as local time, parses. A missing
    // fraction, a 'T', a leading character or an impossible month or day each gives 0.
    EXPECT_DOUBLE_EQ(TimeUtil::getTimeIntervalFromString("2026-03-05 08:07:09.250"), 1772669229.25);
    for (const char* bad : {"", "2026-03-05 08:07:09", "2026-03-05T08:07:09.250", "2026-02-30 08:07:09.000",
                            "x2026-03-05 08:07:09.250", "2026-13-05 08:07:09.250"})
        EXPECT_EQ(TimeUtil::getTimeIntervalFromString(bad), 0) << bad;
}

TEST(QNNumberUtilTest, ShortCounts)
{
    struct Case {
        long long n;
        const char* text;
    } cases[] = {
        {-5, "-5"},
        {0, "0"},
        {9999, "9999"},
        {10000, "1.0万"},
        {15000, "1.5万"},
        {99999, "10.0万"},
        {100000, "10万"},
        {9999999, "1000万"},
        {10000000, "0.1亿"},
        {999999999, "10.0亿"},
        {1000000000, "10亿"},
    };
    // Below 10000 the number is printed as is. Up to 99999 it gets one decimal of 万 (99999 is
    // 9.9999, shown as 10.0万). Below ten million it gets whole 万, and from there on 亿 with one
    // decimal until 1e9, which prints as whole 亿.
    for (const Case& c : cases)
        EXPECT_EQ(QNNumberUtil::shortStringByInteger(c.n), c.text) << c.n;
    EXPECT_EQ(QNNumberUtil::shortStringByString("15000"), "1.5万");
    // Only leading digits are parsed, and text with none counts as 0.
    EXPECT_EQ(QNNumberUtil::shortStringByString("12abc"), "12");
    EXPECT_EQ(QNNumberUtil::shortStringByString("abc"), "0");
}

}  // namespace

#include "core/MyMD5.h"
#include "core/YTLocalizable.h"
#include "core/qnmsg.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/core/CoreTestSupport.h"

namespace {

TEST(MyMD5Test, PublishedDigestsUpToTheFirstZeroByte)
{
    EXPECT_EQ(MyMD5::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MyMD5::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MyMD5::md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // Input stops at its first zero byte, so "abc\0def" hashes like "abc".
    EXPECT_EQ(MyMD5::md5(std::string("abc\0def", 7)), MyMD5::md5("abc"));
}

// The key is a setting of the property list: each test writes its own.
class QnmsgTest : public CoreTest {};

TEST_F(QnmsgTest, DesWithThePropertyListKeyAndTheOutputLimit)
{
    // Vectors from an independent DES-ECB/PKCS#7 implementation; only the first 8 bytes of the
    // key text count.
    useInfo({{"des_key", "qinghu#2 and the rest"}});
    qnmsg cipher;
    // Output is raw bytes, shown here as hex and base64 for comparison.
    EXPECT_EQ(pf::Crypto::hex(cipher.encryptUseDES("hello").value_or("")), "1bc533be0e164e9b");
    const auto sms = cipher.encryptUseDES(R"({"app_kind":"ulmapp_qinghu","phone":"13800138000"})");
    ASSERT_TRUE(sms);
    EXPECT_EQ(pf::Crypto::base64Encode(*sms),
              "OdWqHnnojVcRLDhT2PDbTq3T8SsoVld2Ltwz9eKzRBcPr3jykVbUZrySB6w2imLZNhihVNekfH0=");

    // 1023 bytes pad to 1024, the most allowed; 1024 bytes would pad to 1032, so it gives nullopt.
    const auto longest = cipher.encryptUseDES(std::string(1023, 'a'));
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->size(), 1024u);
    EXPECT_EQ(pf::Crypto::hex(longest->substr(0, 8)), "ef2e021788f34ba6");
    EXPECT_EQ(cipher.encryptUseDES(std::string(1024, 'a')), std::nullopt);

    // Bytes that are not UTF-8 are left out before encrypting.
    EXPECT_EQ(cipher.encryptUseDES("he\xffl\xe6\xb9lo"), cipher.encryptUseDES("hello"));
}

TEST_F(QnmsgTest, NoKeyNoCipher)
{
    // Without a des_key, or with one shorter than 8 bytes, there is no cipher and each call gives
    // nullopt.
    useInfo({{"app_kind", "ulmapp_qinghu"}});
    EXPECT_EQ(qnmsg().encryptUseDES("hello"), std::nullopt);
    useInfo({{"des_key", "short"}});
    EXPECT_EQ(qnmsg().encryptUseDES("hello"), std::nullopt);
}

class LocalisationTest : public CoreTest {};

TEST_F(LocalisationTest, FirstStartStoresChineseAndMissingTranslationsShowTheKey)
{
    // With no stored language, start-up stores zh-Hans. Keys are Chinese text, so the Chinese
    // lookup returns them unchanged.
    YTLocalizable::initUserLanguageToChinese();
    EXPECT_EQ(pf::UserDefaults::standard().string("userLanguage"), "zh-Hans");
    EXPECT_EQ(YTLocalizable::localized("刚刚"), "刚刚");

    YTLocalizable::setUserlanguage("en");
    EXPECT_EQ(YTLocalizable::localized("刚刚"), "just now");
    // A missing translation and a language with no folder both fall back to the key itself.
    EXPECT_EQ(YTLocalizable::localized("没有这条译文"), "没有这条译文");
    YTLocalizable::setUserlanguage("fr");  // no such folder
    EXPECT_EQ(YTLocalizable::localized("刚刚"), "刚刚");
    YTLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(LocalisationTest, StoredLanguageLoadsAtStartUp)
{
    pf::UserDefaults::standard().setString("userLanguage", "bo-CN");
    // A stored language wins over the Chinese default and also picks the bundle folder.
    YTLocalizable::initUserLanguageToChinese();
    EXPECT_EQ(YTLocalizable::userLanguage(), "bo-CN");
    EXPECT_EQ(YTLocalizable::bundle(), "bo-CN");
    EXPECT_EQ(YTLocalizable::localized("确定"), "གཏན་འཁེལ།");
    YTLocalizable::setUserlanguage("zh-Hans");
}

}  // namespace
