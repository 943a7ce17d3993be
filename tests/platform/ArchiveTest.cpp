/*
 * Tests that KeyedArchive writes a value graph to a file under a key and reads it back with
 * integer, real and bool kept apart, with registered record classes rebuilt through their decode
 * function, and with a new archive replacing the old one whole. SetUp registers the Tab decoder
 * under "TestTab" before each test, because unarchiving finds a record's decoder by that class
 * name. Damaged files read as absent and are moved aside under numbered ".damaged" names. Sound
 * archives with another key, version or unknown class read as absent and are left in place, and a
 * write that fails keeps the previous archive.
 */
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"

using pf::ArchiveValue;
using pf::Json;
using pf::KeyedArchive;

namespace {

// A home tab as the tab editor keeps it.
class Tab : public pf::ArchiveCodable {
public:
    Tab(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}
    // Must match the name registered in SetUp, or records written as this class cannot be decoded
    // back.
    std::string archiveClassName() const override { return "TestTab"; }
    void encode(ArchiveValue::Map& into) const override
    {
        // Stored under "ID" and "name", the same keys decode looks up.
        into["ID"] = id;
        into["name"] = name;
    }
    // Returns nullptr when "ID" is missing or not text, which refuses the record; the damaged-file
    // test relies on this, since a TestTab whose ID is the number 5 makes the whole file count as
    // damaged. A missing or non-text name becomes an empty string instead.
    static ArchiveValue::Record decode(const ArchiveValue::Map& fields)
    {
        auto id = fields.find("ID");
        auto name = fields.find("name");
        if (id == fields.end() || !id->second.asText())
            return nullptr;
        return std::make_shared<Tab>(*id->second.asText(),
                                     name != fields.end() && name->second.asText() ? *name->second.asText() : "");
    }
    std::string id, name;
};

}  // namespace

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        KeyedArchive::registerClass("TestTab", &Tab::decode);
        // The file sits in the Documents folder of the fixture's temporary home, so each test
        // starts with no archive there.
        path = pf::Home::documentPath("lantern.txt");
    }
    pf::test::TempHome home;
    std::string path;
};

TEST_F(ArchiveTest, GraphComesBackWithNumberKindsApart)
{
    ArchiveValue::Map map;
    map["int"] = 1;
    map["real"] = 1.0;
    map["bool"] = true;
    map["null"] = nullptr;
    map["text"] = "中文";
    // Keys starting with "$" must come back as ordinary keys and not be taken for the archive's
    // own markers.
    map["$class"] = "a key that looks like a marker";
    map["$$x"] = 2;
    // The largest signed 64-bit value must come back exact, which it could not do if it went
    // through a double.
    map["big"] = 9223372036854775807LL;
    map["nan"] = std::nan("");
    map["list"] = ArchiveValue::List{1, "2", 3.5, ArchiveValue::List{}, ArchiveValue::Map{}};
    map["tabs"] = ArchiveValue::List{ArchiveValue(std::make_shared<Tab>("1", "热点")),
                                     ArchiveValue(std::make_shared<Tab>("-1", "同城"))};
    ASSERT_TRUE(KeyedArchive::archive(path, "lanternDict", map));

    auto back = KeyedArchive::unarchive(path, "lanternDict");
    ASSERT_TRUE(back);
    // Integer 1 and real 1.0 must still be distinct kinds after the round trip, not merged into
    // one number type.
    EXPECT_NE(back->find("int")->asInteger(), nullptr);
    EXPECT_NE(back->find("real")->asReal(), nullptr);
    EXPECT_NE(back->find("bool")->asBool(), nullptr);
    EXPECT_TRUE(std::isnan(*back->find("nan")->asReal()));
    map.erase("nan");  // NaN never equals itself
    // The rest of the graph is then compared whole, with NaN removed from both sides.
    ArchiveValue::Map rest = *back->asMap();
    rest.erase("nan");
    EXPECT_TRUE(ArchiveValue(rest) == ArchiveValue(map));
    // Element 1 of "tabs" is rebuilt as a Tab by the registered decoder; as<Tab> yields null when
    // the record is of another class.
    auto tab = back->find("tabs")->asList()->at(1).as<Tab>();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->name, "同城");
}

TEST_F(ArchiveTest, JsonRepliesRoundTrip)
{
    // The reply mixes string, integer, real, bool and null values, so equality after the round
    // trip checks every kind.
    Json reply = Json::parse(R"({"ret":1,"list":[{"id":"12","img_id":34,"rate":0.5,"hot":false}],"msg":null})");
    ASSERT_TRUE(KeyedArchive::archiveJson(path, "lanternDict", reply));
    EXPECT_EQ(KeyedArchive::unarchiveJson(path, "lanternDict"), reply);
    // A new archive replaces the old one whole.
    ASSERT_TRUE(KeyedArchive::archiveJson(path, "lanternDict", Json{{"ret", 2}}));
    EXPECT_EQ(KeyedArchive::unarchiveJson(path, "lanternDict"), (Json{{"ret", 2}}));
}

TEST_F(ArchiveTest, MissingDamagedOrForeignFilesReadAsAbsentAndAreKeptAside)
{
    // With no file at all, unarchive reads as absent.
    EXPECT_FALSE(KeyedArchive::unarchive(path, "lanternDict"));

    // Eight damaged files: empty, not JSON, cut short, no root, not an archive, a record its
    // decoder refuses, an unknown marker, and a root nested 5000 arrays deep that the reader must
    // refuse without recursing.
    const std::vector<std::string> damaged = {
        "",
        "not json at all",
        R"({"archive":1,"key":"lanternDict","root":{"ret":1)",                       // cut short
        R"({"archive":1,"key":"lanternDict"})",                                      // no root
        R"([1,2,3])",                                                                // not an archive
        R"({"archive":1,"key":"lanternDict","root":{"$record":"TestTab","fields":{"ID":5}}})",  // refused
        R"({"archive":1,"key":"lanternDict","root":{"$unknown":1}})",
        R"({"archive":1,"key":"lanternDict","root":)" + std::string(5000, '[') + std::string(5000, ']') + "}",
    };
    // Each pass writes over the path, and a failed read must move the file away so the path is
    // empty again.
    for (const auto& bytes : damaged) {
        ASSERT_TRUE(pf::file::write(path, bytes));
        EXPECT_FALSE(KeyedArchive::unarchive(path, "lanternDict")) << bytes;
        EXPECT_FALSE(pf::file::exists(path)) << bytes;
    }
    // Every damaged file is still there, none written over another.
    EXPECT_EQ(pf::file::read(path + ".damaged"), damaged[0]);
    EXPECT_EQ(pf::file::read(path + ".damaged." + std::to_string(damaged.size())), damaged.back());
}

// A sound archive this reader cannot use is not damage: it reads as absent and stays.
TEST_F(ArchiveTest, ArchiveOfAnotherKeyVersionOrClassReadsAsAbsentAndStays)
{
    // An unknown record class, another key and archive version 2 each read as absent, but the file
    // is not damage.
    for (std::string bytes : {
             R"({"archive":1,"key":"k","root":[{"$record":"NoSuchClass","fields":{}}]})",
             R"({"archive":1,"key":"weaher","root":1})",
             R"({"archive":2,"key":"k","root":{"new":"form"}})",
         }) {
        ASSERT_TRUE(pf::file::write(path, bytes));
        EXPECT_FALSE(KeyedArchive::unarchive(path, "k")) << bytes;
        // The bytes on disk must be unchanged after the failed read.
        EXPECT_EQ(pf::file::read(path), bytes);
    }
}

TEST_F(ArchiveTest, GraphThatCannotBeWrittenLeavesTheOldArchive)
{
    ASSERT_TRUE(KeyedArchive::archive(path, "k", ArchiveValue("old")));
    // Text that is not valid UTF-8 makes the write fail.
    EXPECT_FALSE(KeyedArchive::archive(path, "k", ArchiveValue(std::string("\xFF\xFE bad UTF-8"))));
    // A path whose folder does not exist also fails.
    EXPECT_FALSE(KeyedArchive::archive(pf::Home::documentPath("no/such/folder/x"), "k", ArchiveValue(1)));
    // A reply nested beyond reason is refused, not recursed into.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(KeyedArchive::archiveJson(path, "k", Json::parse(deep)));
    // After all three refused writes the first archive still reads back as "old".
    auto back = KeyedArchive::unarchive(path, "k");
    ASSERT_TRUE(back && back->asText());
    EXPECT_EQ(*back->asText(), "old");
}
