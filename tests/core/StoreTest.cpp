/*
 * Exercises the app's local stores under a fresh home folder for each test: the session key-value
 * store read back through VelmoUtil, the reply cache keyed by request text, the read marks pruned
 * by age, the keyed archive and the JSON text helper. Most tests write through one store object
 * and then read through a new one, often after pf::Home::setRoot on the same path, so that what is
 * checked is what reached the file. Damage and refusal are staged by writing bytes or a trigger
 * straight into the sqlite file. Ages come from advancing the main run loop's clock, not from
 * waiting.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ArchiverAndUnarchiver.h"
#include "core/JsonString.h"
#include "core/PostLockedSQL.h"
#include "core/QNVUrlCacher.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sqlite.h"
#include "tests/core/CoreTestSupport.h"

namespace {

using Rows = std::map<std::string, std::string>;
// Seconds in one day, used to move the run loop clock when aging read marks.
constexpr double kDay = 86400;

class SessionStoreTest : public CoreTest {};

TEST_F(SessionStoreTest, EmptyStoreReadsAsNobody)
{
    // An empty store reads as nobody: ids as "0", safe_md5 as "null", and each has/is check as
    // false.
    EXPECT_EQ(VelmoUtil::getUdidStr(), "0");
    EXPECT_EQ(VelmoUtil::getSessionIdStr(), "0");
    EXPECT_EQ(VelmoUtil::getSafeMd5Str(), "null");
    EXPECT_EQ(VelmoUtil::getPhoneStr(), "0");
    EXPECT_FALSE(VelmoUtil::hasUdid());
    EXPECT_FALSE(VelmoUtil::hasSessionId());
    EXPECT_FALSE(VelmoUtil::isLogined());
    // Reading alone has created the database file, while the table stays empty.
    EXPECT_TRUE(pf::file::exists(pf::Home::documentPath("userSqliteDv.db")));
    EXPECT_EQ(SQLDataBase().query(), Rows{});
}

TEST_F(SessionStoreTest, SaveReplacesTheWholeStoreWithTexts)
{
    SQLDataBase store;
    store.updateValue("someone", "phone");
    store.updateValue("old-session", "session_id");
    // save drops the earlier phone and session_id rows. Non-string values are kept as their JSON
    // text, and null is kept as "<null>".
    ASSERT_TRUE(store.save(pf::Json{{"ret", 1}, {"udid", 1234567}, {"safe_md5", "abc"}, {"extra", {1, 2}},
                                    {"none", nullptr}}));
    EXPECT_EQ(store.query(),
              (Rows{{"ret", "1"}, {"udid", "1234567"}, {"safe_md5", "abc"}, {"extra", "[1,2]"}, {"none", "<null>"}}));

    // A new store object on the same home, as after a restart, reads the same rows.
    pf::Home::setRoot(home.path());
    // A store object made after setRoot sees the saved rows, so they came from disk.
    EXPECT_EQ(SQLDataBase().queryWithCondition("udid"), "1234567");
}

TEST_F(SessionStoreTest, SaveThatFailsHalfwayKeepsTheOldSession)
{
    SQLDataBase store;
    store.updateValue("device-1", "phone_uid");
    store.updateValue("session-1", "session_id");
    {
        // A store that refuses one of the new keys, as a full disk or a damaged file would.
        auto db = pf::Sqlite::open(pf::Home::documentPath("userSqliteDv.db"));
        // The trigger aborts any insert of key 'refused'. save must then roll back, so even "ret",
        // which came before it, is not kept.
        ASSERT_TRUE(db->exec("create trigger refuse before insert on user when new.key = 'refused' "
                             "begin select raise(abort, 'refused'); end"));
    }
    // The old session stays whole; a half-written one would read as no session at all.
    EXPECT_FALSE(store.save(pf::Json{{"ret", 1}, {"refused", "x"}, {"udid", "2"}}));
    EXPECT_EQ(store.query(), (Rows{{"phone_uid", "device-1"}, {"session_id", "session-1"}}));

    // A JSON array is not a set of rows, so save refuses it and leaves both rows in place.
    EXPECT_FALSE(store.save(pf::Json::array({1, 2})));
    EXPECT_EQ(store.query()->size(), 2u);
}

TEST_F(SessionStoreTest, UpdateChangeAndTheUpdateKey)
{
    SQLDataBase store;
    store.updateValue("a", "phone_uid");
    // A second write under one key replaces the first, so "b" wins. change then rewrites every row
    // whose value is "shared", whatever its key, and the "update" key is stored empty whatever
    // value it is given.
    store.updateValue("b", "phone_uid");
    store.updateValue("shared", "user_name");
    store.updateValue("shared", "img_id");
    store.updateValue("anything", "update");
    store.change("renamed", "shared");
    EXPECT_EQ(store.query(),
              (Rows{{"phone_uid", "b"}, {"user_name", "renamed"}, {"img_id", "renamed"}, {"update", ""}}));
}

TEST_F(SessionStoreTest, AWriteThatDoesNotReadBackIsNoSuccess)
{
    // A table without its key (a store written by something else) takes the new row beside the
    // old one, and the old one is what the key reads.
    const std::string path = pf::Home::documentPath("userSqliteDv.db");
    {
        auto db = pf::Sqlite::open(path);
        ASSERT_TRUE(db->exec("create table user (key text, value text)"));
        ASSERT_TRUE(db->run("insert into user values (?, ?)", {"session_id", "old-session"}));
    }
    SQLDataBase store;
    // The write lands beside the old row, but the key still reads "old-session", so updateValue
    // reports failure.
    EXPECT_FALSE(store.updateValue("new-session", "session_id"));
    EXPECT_EQ(VelmoUtil::getSessionIdStr(), "old-session");
    EXPECT_TRUE(store.updateValue("device-2", "phone_uid"));  // a new key holds
}

TEST_F(SessionStoreTest, AStoreDamagedWhileTheClientRunsIsKeptAsideAtItsNextUse)
{
    SQLDataBase store;
    ASSERT_TRUE(store.updateValue("session-1", "session_id"));
    ASSERT_EQ(VelmoUtil::getSessionIdStr(), "session-1");
    const std::string path = pf::Home::documentPath("userSqliteDv.db");
    const std::string sound = pf::file::read(path).value();
    // The first page, which holds the schema, stays sound: only the rows' pages are damaged.
    const std::string damaged = sound.substr(0, 4096) + std::string(sound.size() - 4096, '\xff');
    ASSERT_TRUE(pf::file::write(path, damaged));

    // The next read finds the damage, moves the file to ".damaged" and answers as an empty store.
    EXPECT_EQ(VelmoUtil::getSessionIdStr(), "0");
    EXPECT_TRUE(pf::file::read(path + ".damaged") == damaged);  // kept, not printed
    // A write after that starts a new file, and it reads back.
    EXPECT_TRUE(store.updateValue("session-2", "session_id"));
    EXPECT_EQ(VelmoUtil::getSessionIdStr(), "session-2");
}

TEST_F(SessionStoreTest, IdentityNeedsMoreThanTwoCharacters)
{
    SQLDataBase store;
    // Values of two characters count as no identity for either check; three characters are enough.
    store.updateValue("12", "phone");
    store.updateValue("ab", "phone_uid");
    EXPECT_FALSE(VelmoUtil::isLogined());
    EXPECT_FALSE(VelmoUtil::hasUdid());
    store.updateValue("123", "phone");
    store.updateValue("湖边猫", "phone_uid");
    EXPECT_TRUE(VelmoUtil::isLogined());
    EXPECT_TRUE(VelmoUtil::hasUdid());
}

TEST(VelmoUtilTest, FriendlyDistanceAndFileSize)
{
    // Below 1000 metres the distance is cut down to whole hundreds, with 100m as the least (250
    // gives 200m, 999.9 gives 900m). From 1000 it is cut to whole kilometres (1999 gives 1km).
    // Numeric text is parsed, and text that is not a number or null reads as 100m.
    const std::pair<pf::Json, const char*> cases[] = {
        {-5, "100m"},   {0, "100m"},     {100, "100m"},    {101, "100m"},   {250, "200m"},
        {999, "900m"},  {1000, "1km"},   {1999, "1km"},    {25000, "25km"}, {"1500", "1km"},
        {"far", "100m"}, {999.9, "900m"}, {nullptr, "100m"},
    };
    for (const auto& [metres, text] : cases)
        EXPECT_EQ(VelmoUtil::getFriendlyDistance(metres), text) << metres.dump();

    // A missing file has size 0, not an error.
    pf::test::TempHome home;
    EXPECT_EQ(VelmoUtil::getFileSize(home.file("missing")), 0u);
    ASSERT_TRUE(pf::file::write(home.file("clip.amr"), std::string(321, 'x')));
    EXPECT_EQ(VelmoUtil::getFileSize(home.file("clip.amr")), 321u);
}

// Checks the reply cache, which keeps one JSON reply per key string.
class ReplyCacheTest : public CoreTest {};

TEST_F(ReplyCacheTest, LaterWriteUnderOneKeyWins)
{
    QNVUrlCacher cache;
    cache.insertUrlStr("lbbs/new_bbs_posts2#id:101", {{"ret", 1}, {"list", {1}}});
    // The same key is written twice; the later reply replaces the earlier, so the table holds two
    // rows in all.
    cache.insertUrlStr("lbbs/new_bbs_posts2#id:101", {{"ret", 1}, {"list", {2, 3}}});
    cache.insertUrlStr("lbbs/new_bbs_posts2#id:102", {{"ret", 1}, {"list", {4}}});

    pf::Home::setRoot(home.path());
    EXPECT_EQ(QNVUrlCacher().queryByUrlStr("lbbs/new_bbs_posts2#id:101"), (pf::Json{{"ret", 1}, {"list", {2, 3}}}));
    auto db = pf::Sqlite::open(pf::Home::documentPath("UrlCacher.db"));
    auto count = db->prepare("select count(*) from urlTable");
    ASSERT_EQ(count.step(), pf::SqlStatement::Step::Row);
    EXPECT_EQ(count.integer(0), 2);
}

TEST_F(ReplyCacheTest, MissingKeysRepliesAndDamagedTextReadAsNone)
{
    std::vector<std::string> lines;
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    struct Restore {
        // Clears the capturing sink when the test ends, even after a failed assertion, so later
        // tests do not write into this vector.
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    QNVUrlCacher cache;
    EXPECT_EQ(cache.queryByUrlStr("never"), std::nullopt);
    EXPECT_EQ(cache.queryByUrlStr(""), std::nullopt);
    // A null reply is not stored. It is logged instead, and the key stays missing.
    cache.insertUrlStr("nothing", nullptr);
    EXPECT_EQ(cache.queryByUrlStr("nothing"), std::nullopt);
    // What was not stored shows in the log.
    EXPECT_EQ(lines, (std::vector<std::string>{"插入数据为空 id:nothing, content:(null)"}));
    // An empty key is a key.
    cache.insertUrlStr("", {{"ret", 1}, {"list", {"话题"}}});
    EXPECT_EQ(cache.queryByUrlStr(""), (pf::Json{{"ret", 1}, {"list", {"话题"}}}));

    auto db = pf::Sqlite::open(pf::Home::documentPath("UrlCacher.db"));
    // Text that is not whole JSON reads as no reply rather than throwing.
    ASSERT_TRUE(db->run("replace into urlTable (id, content) values (?, ?)", {"damaged", "{\"ret\": 1,"}));
    EXPECT_EQ(cache.queryByUrlStr("damaged"), std::nullopt);
}

class ReadMarksTest : public CoreTest {};

// Read marks live until removeCacher prunes them; on that call a mark 61 days old goes and one 59
// days old stays.
TEST_F(ReadMarksTest, PruneKeepsFiftyNineDaysAndDropsSixtyOne)
{
    PostLockedSQL marks;
    marks.insertPostId("old");
    pf::RunLoop::main().advance(2 * kDay);
    marks.insertPostId("recent");
    pf::RunLoop::main().advance(59 * kDay);  // "old" is 61 days old, "recent" 59
    // Before pruning, age alone hides nothing.
    EXPECT_TRUE(marks.isExistingByPostId("old"));

    pf::Home::setRoot(home.path());
    // Pruning through another object works on the shared file, so the first object sees its
    // result.
    PostLockedSQL().removeCacher();
    EXPECT_FALSE(marks.isExistingByPostId("old"));
    EXPECT_TRUE(marks.isExistingByPostId("recent"));
    EXPECT_FALSE(marks.isExistingByPostId("never"));
}

TEST_F(ReadMarksTest, OpeningAgainKeepsTheFirstMark)
{
    PostLockedSQL marks;
    marks.insertPostId("50001");
    pf::RunLoop::main().advance(30 * kDay);
    // Marking again keeps the first time, so after 61 days in all the mark is pruned.
    marks.insertPostId("50001");
    pf::RunLoop::main().advance(31 * kDay);
    marks.removeCacher();
    EXPECT_FALSE(marks.isExistingByPostId("50001"));
}

TEST_F(ReadMarksTest, UnopenableFileReadsAsUnread)
{
    // A folder where the file should be makes the database unopenable. Inserts are then dropped,
    // reads say unread, and pruning must not fail.
    ASSERT_TRUE(pf::file::createFolders(pf::Home::documentPath("PostLockedSqlite.db")));
    PostLockedSQL marks;
    marks.insertPostId("50001");
    EXPECT_FALSE(marks.isExistingByPostId("50001"));
    marks.removeCacher();
}

class DamagedStoreTest : public CoreTest {};

TEST_F(DamagedStoreTest, ReplyCacheAndReadMarksStartAfreshAndKeepTheDamagedFile)
{
    // Six thousand bytes of '<' with no sqlite header at all.
    const std::string noise(6000, '\x3c');
    const std::pair<const char*, std::function<bool()>> stores[] = {
        {"UrlCacher.db",
         [] {
             QNVUrlCacher().insertUrlStr("lbbs/get_hots", {{"ret", 1}});
             return QNVUrlCacher().queryByUrlStr("lbbs/get_hots") == pf::Json{{"ret", 1}};
         }},
        {"PostLockedSqlite.db",
         [] {
             PostLockedSQL().insertPostId("50001");
             return PostLockedSQL().isExistingByPostId("50001");
         }},
    };
    for (const auto& [name, works] : stores) {
        SCOPED_TRACE(name);
        const std::string path = pf::Home::documentPath(name);
        ASSERT_TRUE(pf::file::write(path, noise));
        // The first use sets the noise aside as ".damaged" and works on a new empty file.
        EXPECT_TRUE(works());
        EXPECT_EQ(pf::file::read(path + ".damaged"), noise);
    }
}

class ArchiveTest : public CoreTest {};

TEST_F(ArchiveTest, ArchiveReplacesTheFileAndReadsBackUnderItsKey)
{
    const std::string path = pf::Home::documentPath("lantern.txt");
    ArchiverAndUnarchiver archiver;
    ASSERT_TRUE(archiver.archiverPath(path, pf::Json{{"list", {1}}}, "lanternDict"));
    // A second archive to the same path replaces the first. A key that was never written reads as
    // nullopt, and a path whose folders are missing fails.
    ASSERT_TRUE(archiver.archiverPath(path, pf::Json{{"list", {2, 3}}, {"ret", 1}}, "lanternDict"));
    EXPECT_EQ(pf::KeyedArchive::unarchiveJson(path, "lanternDict"), (pf::Json{{"list", {2, 3}}, {"ret", 1}}));
    EXPECT_EQ(pf::KeyedArchive::unarchiveJson(path, "weaher"), std::nullopt);
    EXPECT_FALSE(archiver.archiverPath(home.file("no/such/folder/x.txt"), pf::Json{{"a", 1}}, "x"));
}

TEST(JsonStringTest, PrettyTextOrNone)
{
    // Output is pretty-printed, so it spans lines and still parses back to the same value. Text
    // that is not UTF-8 gives nullopt.
    const auto text = JsonString({{"code", 0}, {"msg", "好"}});
    ASSERT_TRUE(text);
    EXPECT_EQ(pf::json::parse(*text), (pf::Json{{"code", 0}, {"msg", "好"}}));
    EXPECT_NE(text->find("\n"), std::string::npos);
    EXPECT_EQ(JsonString({{"msg", std::string("\xff\xfe")}}), std::nullopt);
}

}  // namespace
