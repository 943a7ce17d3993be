/*
 * Tests UserDefaults::standard, a process-wide key-value store kept in a file under the current
 * home. Values are set in memory, synchronize writes them to the file, and reload reads only the
 * file, as a new process would. The fixture's TempHome gives each test its own file, and a nested
 * TempHome switches the store to another home and back. A damaged file loads as empty, stays
 * untouched by reading, and is moved aside under a numbered name at the next write.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"

using pf::Json;
using pf::UserDefaults;

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
    pf::test::TempHome home;
    // Declared after home, so the shared store is taken once the temporary home is in place.
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(DefaultsTest, ValuesOfEveryKindSurviveARestart)
{
    defaults.setString("userLanguage", "en");
    // Two to the 53rd plus one, which a double cannot hold exactly, so the integer must not be
    // stored through a double.
    defaults.setInteger("count", 9007199254740993LL);
    defaults.setBool("flag", true);
    defaults.setDouble("lat", 31.230416);
    defaults.setObject("doc", Json{{"list", {1, "二", nullptr}}});
    ASSERT_TRUE(defaults.synchronize());

    defaults.reload();  // as a new process would, from the file alone
    EXPECT_EQ(defaults.string("userLanguage"), "en");
    EXPECT_EQ(defaults.integer("count"), 9007199254740993LL);
    EXPECT_TRUE(defaults.boolean("flag"));
    EXPECT_DOUBLE_EQ(defaults.doubleValue("lat"), 31.230416);
    EXPECT_EQ(defaults.object("doc"), (Json{{"list", {1, "二", nullptr}}}));
}

TEST_F(DefaultsTest, MissingAndMismatchedValuesReadAsNothing)
{
    defaults.setObject("list", Json::array({1}));
    defaults.setString("number", "12abc");
    EXPECT_EQ(defaults.string("missing"), std::nullopt);
    // An array is not a string, so string gives nullopt.
    EXPECT_EQ(defaults.string("list"), std::nullopt);
    EXPECT_EQ(defaults.integer("missing"), 0);
    EXPECT_FALSE(defaults.boolean("missing"));
    EXPECT_EQ(defaults.object("missing"), std::nullopt);
    // integer takes the leading digits of "12abc" and gives 12.
    EXPECT_EQ(defaults.integer("number"), 12);
}

TEST_F(DefaultsTest, SettingNullRemoves)
{
    defaults.setString("userLanguage", "bo-CN");
    // Setting null removes the key rather than storing a null, and it stays absent after reload.
    defaults.setObject("userLanguage", nullptr);
    EXPECT_FALSE(defaults.has("userLanguage"));
    defaults.reload();
    EXPECT_FALSE(defaults.has("userLanguage"));
}

TEST_F(DefaultsTest, EachHomeHasItsOwnDefaults)
{
    defaults.setString("userLanguage", "en");
    {
        pf::test::TempHome other;
        // Inside another home the store is empty.
        EXPECT_FALSE(defaults.has("userLanguage"));
        defaults.setString("userLanguage", "bo-CN");
    }
    // Back in the fixture's home, "en" is seen again and the write made in the other home stays
    // there.
    EXPECT_EQ(defaults.string("userLanguage"), "en");
}

TEST_F(DefaultsTest, DamagedFileLoadsEmptyAndIsKeptAsideBeforeTheNextWrite)
{
    const std::string path = UserDefaults::filePath();
    // The three cases are cut-short JSON, an array instead of an object, and invalid UTF-8 inside
    // a string.
    for (const std::string damaged : {"{\"userLanguage\": \"en\"", "[1, 2]", "{\"a\":\"\xFF\"}"}) {
        ASSERT_TRUE(pf::file::write(path, damaged));
        defaults.reload();
        EXPECT_FALSE(defaults.has("userLanguage"));
        EXPECT_EQ(pf::file::read(path), damaged);  // reading alone changes nothing

        // The write after a damaged load succeeds, and it is at this write that the damaged file
        // is moved aside.
        defaults.setString("userLanguage", "zh-Hans");
        EXPECT_EQ(defaults.string("userLanguage"), "zh-Hans");
    }
    // Every damaged file is kept, none written over another.
    EXPECT_EQ(pf::file::read(path + ".damaged"), "{\"userLanguage\": \"en\"");
    EXPECT_EQ(pf::file::read(path + ".damaged.2"), "[1, 2]");
    EXPECT_EQ(pf::file::read(path + ".damaged.3"), "{\"a\":\"\xFF\"}");
    defaults.reload();
    // The value written last survives a reload from the file alone.
    EXPECT_EQ(defaults.string("userLanguage"), "zh-Hans");
}
