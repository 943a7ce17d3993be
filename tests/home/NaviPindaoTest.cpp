// The home tab model: the merge of the server's list into the display and hidden archives, and
// the list operations the editor builds on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "home/NaviPindao.h"
#include "platform/foundation/Home.h"
#include "tests/support/TempHome.h"

namespace {

using List = std::vector<NaviPindao>;

// Builds a record from an id and a name with an empty third field; the list operations below
// compare records by id and name.
NaviPindao tab(const std::string& id, const std::string& name) { return {id, name, ""}; }
const NaviPindao A = tab("1", "热点"), B = tab("2", "最新"), C = tab("-1", "活动"), D = tab("0", "图片"),
                 E = tab("250", "摄影");

// Returns 0 when stat fails. An unchanged inode shows the file was not replaced by a new one.
ino_t inodeOf(const std::string& fileName)
{
    struct stat st {};
    return ::stat(pf::Home::documentPath(fileName).c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs the merge in the order under test, removal before addition, with a fresh record; the
// results are read back only from the archives.
void merge(const List& server)
{
    NaviPindao worker;
    worker.removeNoExistNaviPindaoWithNaviPindaoArr(server);
    worker.addNaviPindaoWithNaviPindaoArr(server);
}

class NaviPindaoTest : public ::testing::Test {
protected:
    pf::test::TempHome home;
};

TEST_F(NaviPindaoTest, MergeBringsTheArchivesInStepWithTheServer)
{
    struct Case {
        const char* name;
        List display, hidden, server;
        List displayAfter, hiddenAfter;
    };
    // Case two: A is gone from the server list, D stays hidden, and the new E is appended, giving
    // B, C, E. Case three: "2" under a new name is removed as a different record and added at the
    // end. Case four: D leaves the hidden list, and B stays hidden rather than shown.
    const Case cases[] = {
        {"first start", {}, {}, {A, B, C, D, E}, {A, B, C, D, E}, {}},
        {"dropped and new tabs", {A, B, C}, {D}, {D, C, B, E}, {B, C, E}, {D}},
        {"renamed tab goes to the end", {A, B, C}, {}, {A, tab("2", "最新话题"), C}, {A, C, tab("2", "最新话题")}, {}},
        {"hidden tab the server dropped", {A}, {D, B}, {A, B}, {A}, {B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both archives are written first, so no case depends on the one before it.
        NaviPindao::archiveDisplayList(c.display);
        NaviPindao::archiveDeleteList(c.hidden);
        merge(c.server);
        EXPECT_EQ(NaviPindao::unarchiverDisplayList(), c.displayAfter);
        EXPECT_EQ(NaviPindao::unarchiverDeleteList(), c.hiddenAfter);
    }
}

TEST_F(NaviPindaoTest, TheSameServerListTwiceWritesNothingAndANewBuildStartsEmpty)
{
    merge({A, B, C, D});
    // Writes the hidden list so that both files exist before their inodes are taken.
    NaviPindao::archiveDeleteList({});
    const ino_t display = inodeOf(NaviPindao::displayListFileName());
    const ino_t hidden = inodeOf(NaviPindao::deleteListFileName());
    ASSERT_NE(display, 0u);
    merge({A, B, C, D});
    EXPECT_EQ(inodeOf(NaviPindao::displayListFileName()), display) << "an atomic write would have replaced the file";
    EXPECT_EQ(inodeOf(NaviPindao::deleteListFileName()), hidden);

    // Another build reads other files: nothing of this one's lists.
    EXPECT_NE(NaviPindao::displayListFileName().find("NaviPindaoDisplyList"), std::string::npos);
    EXPECT_TRUE(NaviPindao::unarchiveListWithFileName("NaviPindaoDisplyList" + std::string("other")).empty());
}

TEST_F(NaviPindaoTest, ListOperationsCompareByIdAndName)
{
    // isArr holds when every record of the first list is in the second, so an empty first list
    // always holds. A record with a known id under another name does not count.
    EXPECT_TRUE(NaviPindao::isArr({}, {A}));
    EXPECT_TRUE(NaviPindao::isArr({}, {}));
    EXPECT_FALSE(NaviPindao::isArr({A}, {}));
    EXPECT_TRUE(NaviPindao::isArr({A, B}, {B, A, C}));
    EXPECT_FALSE(NaviPindao::isArr({A, tab("2", "别名")}, {A, B}));

    // arrRemove drops every equal record, duplicates included; arrAdd appends only when no equal
    // record is present.
    EXPECT_EQ(NaviPindao::arrRemove({A, B, A, C}, tab("1", "热点")), (List{B, C}));
    EXPECT_EQ(NaviPindao::arrAdd({A, B}, tab("2", "最新")), (List{A, B}));
    EXPECT_EQ(NaviPindao::arrAdd({A, B}, C), (List{A, B, C}));
}

TEST_F(NaviPindaoTest, ServerItemsBecomeRecordsAndDamagedArchivesReadEmpty)
{
    // kind_id may be a number or a text, and a missing kind_id becomes "0" (D). Entries with no
    // kind or a null kind are dropped, so six items give A, E, D, C in their order.
    auto items = pf::Json::parse(R"([{"kind_id":1,"kind":"热点"},{"kind_id":"250","kind":"摄影"},
        {"kind":"图片"},{"kind_id":7},{"kind_id":8,"kind":null},{"kind_id":-1,"kind":"活动"}])");
    EXPECT_EQ(NaviPindao::naviPindaoArrWithArr(items), (List{A, E, D, C}));
    EXPECT_TRUE(NaviPindao::naviPindaoArrWithArr(pf::Json("x")).empty());

    NaviPindao::archiveDisplayList({A, B});
    // Overwrites the archive with truncated JSON; reading it then gives an empty list instead of
    // A, B.
    FILE* f = std::fopen(pf::Home::documentPath(NaviPindao::displayListFileName()).c_str(), "w");
    std::fputs("{\"archive\":1,\"key\":\"NaviPindaos\",\"root\":", f);
    std::fclose(f);
    EXPECT_TRUE(NaviPindao::unarchiverDisplayList().empty());
}

}  // namespace
