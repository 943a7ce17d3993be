/*
 * Tests Bundle::main reading Info.json as a property list, merging the .json string tables of a
 * language folder, and finding resources with the language folder tried before the root. SetUp
 * builds a resource folder in the temporary home, including a damaged table for bo-CN, and points
 * the shared main bundle at it. TearDown restores the saved path and clears the language, because
 * Bundle::main is shared by every test. The last test reads the shipped resource folder instead
 * and checks that the keys the client reads are present.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"

using pf::Bundle;
using pf::Json;
namespace file = pf::file;

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        // Kept so TearDown can point the shared bundle back at its resource folder.
        saved = Bundle::main().resourcePath();
        res = home.file("res");
        file::createFolders(res + "/en.lproj");
        file::createFolders(res + "/bo-CN.lproj");
        // app_ver is a number, list an array, and app_setting a string that happens to hold JSON.
        file::write(res + "/Info.json", R"({"app_kind":"demo","app_ver":3,"app_setting":"{\"ret\":1}","list":[1]})");
        file::write(res + "/en.lproj/core.json", R"({"确定":"OK","取消":"Cancel","刚刚":"just now"})");
        // This table repeats a key of core.json with another text and has a non-text value under
        // "bad".
        file::write(res + "/en.lproj/shell.json", R"({"频道":"Channel","确定":"Confirm","bad":5})");
        file::write(res + "/en.lproj/notes.txt", "not a table");
        // Not valid JSON, so bo-CN lookups fall back to the key itself.
        file::write(res + "/bo-CN.lproj/core.json", "{broken");
        file::write(res + "/f001.png", "root face");
        // The same file name exists at the root and in en.lproj, to show which one wins.
        file::write(res + "/en.lproj/f001.png", "english face");
        file::write(res + "/emotion.json", "{}");
        Bundle::main().setResourcePath(res);
    }
    void TearDown() override
    {
        Bundle::main().setResourcePath(saved);
        Bundle::main().setLanguage("");
    }
    pf::test::TempHome home;
    std::string saved, res;
};

TEST_F(BundleTest, PropertyListValues)
{
    auto& bundle = Bundle::main();
    EXPECT_EQ(bundle.string("app_kind"), "demo");
    // A number reads as its text, "3"; an array or a missing key gives nullopt.
    EXPECT_EQ(bundle.string("app_ver"), "3");
    EXPECT_EQ(bundle.string("list"), std::nullopt);
    EXPECT_EQ(bundle.string("missing"), std::nullopt);
    // object returns the stored value as it is, so the JSON-looking string stays a string and is
    // not parsed.
    EXPECT_EQ(bundle.object("app_setting")->get<std::string>(), "{\"ret\":1}");

    // Read once: a later change of the file is not seen until the folder is set again.
    file::write(res + "/Info.json", "{broken");
    EXPECT_EQ(bundle.string("app_kind"), "demo");
    // Setting the path again rereads Info.json, and the now broken file gives an empty object.
    bundle.setResourcePath(res);
    EXPECT_EQ(bundle.infoDictionary(), Json::object());
}

TEST_F(BundleTest, LookupMergesTablesAndFallsBackToTheKey)
{
    auto& bundle = Bundle::main();
    struct Case {
        std::string key, language, text;
    };
    for (const auto& c : std::vector<Case>{
             {"取消", "en", "Cancel"},
             {"频道", "en", "Channel"},          // from the second table
             {"确定", "en", "OK"},               // the first table (by name) wins
             {"没有更多", "en", "没有更多"},     // missing: the Chinese text itself
             {"bad", "en", "bad"},               // not a text: ignored
             {"取消", "bo-CN", "取消"},          // damaged table
             {"取消", "fr", "取消"},             // no such folder
             {"取消", "../en", "取消"},
             {"取消", "", "取消"},
         })
        EXPECT_EQ(bundle.localizedString(c.key, c.language), c.text) << c.key << " " << c.language;
    EXPECT_TRUE(bundle.hasLanguage("en"));
    EXPECT_FALSE(bundle.hasLanguage("fr"));
}

TEST_F(BundleTest, ResourcesByNameLanguageFolderFirst)
{
    auto& bundle = Bundle::main();
    // With no language set, only the root copy is found.
    EXPECT_EQ(bundle.pathForResource("f001", "png"), res + "/f001.png");
    bundle.setLanguage("en");
    // Once "en" is set, the en.lproj copy is found first.
    EXPECT_EQ(bundle.pathForResource("f001", "png"), res + "/en.lproj/f001.png");
    EXPECT_EQ(bundle.pathForResource("f001.png"), res + "/en.lproj/f001.png");
    // A type given with a leading dot is accepted.
    EXPECT_EQ(bundle.pathForResource("emotion", ".json"), res + "/emotion.json");
    // A name that already ends in its type is not given it twice; bo-CN has no f001.png, so the
    // root copy is found.
    EXPECT_EQ(bundle.pathForResource("f001.png", "png", "bo-CN"), res + "/f001.png");
    EXPECT_EQ(bundle.pathForResource("f002", "png"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("en.lproj"), std::nullopt);  // a folder is no resource
    // Names never lead outside the resource folder.
    file::write(home.file("secret.txt"), "x");
    EXPECT_EQ(bundle.pathForResource("../secret", "txt"), std::nullopt);
    // An absolute path outside the resource folder is refused too.
    EXPECT_EQ(bundle.pathForResource(home.file("secret.txt")), std::nullopt);
}

TEST_F(BundleTest, ShippedPropertyListHasTheKeysTheClientReads)
{
    auto& bundle = Bundle::main();
    // Reads the resource folder shipped with the program instead of the fixture's.
    bundle.setResourcePath(PF_DEFAULT_RESOURCE_DIR);
    for (auto key : {"app_kind", "app_ver", "secret_key", "app_name", "app_setting", "app_id", "app_isUpdate",
                     "down_url", "userPrivacy_url", "baiduMap_key", "share_tips", "app_logo", "CFBundleVersion",
                     "CFBundleShortVersionString", "des_key"})
        EXPECT_TRUE(bundle.string(key)) << key;
    // DES needs at least an eight-byte key and refuses shorter ones, as the Crypto tests show.
    EXPECT_GE(bundle.string("des_key")->size(), 8u);
}
