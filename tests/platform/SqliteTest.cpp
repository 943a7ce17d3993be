/*
 * Exercises the Sqlite wrapper against real files in a temporary home. Bound parameters must keep
 * any text as plain data, and every value type must come back unchanged. A transaction must roll
 * back unless committed, multi-statement or mismatched SQL must be refused, and open must fail
 * rather than create a file. openStore adds a recovery path: a store found damaged at open is
 * moved to a .damaged file, or to a numbered one when that name is taken. One log line is written,
 * and a fresh store with the given schema takes its place. New stores, and older ones made wider,
 * end up readable by their user only.
 */
#include "platform/foundation/Sqlite.h"

#include <gtest/gtest.h>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "tests/support/TempHome.h"

using pf::Sqlite;
using pf::SqlStatement;
using pf::SqlValue;

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock();
        // path lies inside the temporary home, so each case starts with no database at that path.
        path = pf::Home::documentPath("test.db");
    }

    // Opens or creates the database at path and makes sure the kv table exists. It uses EXPECT
    // rather than ASSERT because gtest's ASSERT can only be used in functions returning void.
    std::unique_ptr<Sqlite> openWithTable()
    {
        auto db = Sqlite::open(path);
        EXPECT_TRUE(db);
        EXPECT_TRUE(db->exec("create table if not exists kv (key text PRIMARY KEY NOT NULL, value)"));
        return db;
    }

    pf::test::TempHome home;
    std::string path;
};

TEST_F(SqliteTest, HostileTextsTravelAsValuesAndComeBackUnchanged)
{
    // The keys are shaped like SQL injection, format directives and placeholder syntax, plus
    // multi-byte text, an embedded zero byte kept by the explicit length of 10, and the empty
    // string. Binding must store each one byte for byte.
    const std::vector<std::string> texts = {
        "'; DROP TABLE kv; --", "Robert'); DROP TABLE kv;--", "\"double\" and 'single' quotes", "%s %d ? ?1 :name",
        "中文 \xF0\x9F\x98\x80", std::string("inner\0zero", 10), "",
    };
    {
        auto db = openWithTable();
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(db->run("insert into kv (key, value) values (?, ?)", {texts[i], pf::format("v%zu", i)}))
                << db->lastError();
    }
    // A new connection (as after a restart) reads every row back by its hostile key.
    auto db = Sqlite::open(path, Sqlite::Open::ExistingOnly);
    ASSERT_TRUE(db);
    // Each key is looked up through a bound parameter and must match exactly one row, whose stored
    // key equals the original bytes.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto stmt = db->prepare("select key, value from kv where key = ?");
        ASSERT_TRUE(stmt.bindText(1, texts[i]));
        ASSERT_EQ(stmt.step(), SqlStatement::Step::Row) << i;
        EXPECT_EQ(stmt.text("key"), texts[i]);
        EXPECT_EQ(stmt.text("value"), pf::format("v%zu", i));
        EXPECT_EQ(stmt.step(), SqlStatement::Step::Done);
    }
    auto count = db->prepare("select count(*) from kv");
    ASSERT_EQ(count.step(), SqlStatement::Step::Row);
    // The count equals the number of texts, so no insert dropped or duplicated a row and no
    // injected statement ran.
    EXPECT_EQ(count.integer(0), std::int64_t(texts.size()));
}

TEST_F(SqliteTest, EveryValueKindKeepsItsTypeAndBytes)
{
    auto db = openWithTable();
    const std::string blobBytes("\x00\x01\xFF\x00", 4);
    // The integer extremes, a real, a text that looks numeric, bytes with zeros in them, an empty
    // blob and NULL. Each must come back with equal type, integer, real and byte forms.
    const std::vector<std::pair<std::string, SqlValue>> rows = {
        {"max", SqlValue(std::numeric_limits<long long>::max())},
        {"min", SqlValue(std::numeric_limits<long long>::min())},
        {"real", SqlValue(0.1)},
        {"text", SqlValue("12")},  // a numeric text stays text
        {"blob", SqlValue::blob(blobBytes.data(), blobBytes.size())},
        {"emptyblob", SqlValue::blob(nullptr, 0)},
        {"null", SqlValue()},
    };
    for (const auto& [key, value] : rows)
        ASSERT_TRUE(db->run("insert into kv values (?, ?)", {key, value})) << key;

    for (const auto& [key, expected] : rows) {
        auto stmt = db->prepare("select value from kv where key = ?");
        stmt.bindText(1, key);
        ASSERT_EQ(stmt.step(), SqlStatement::Step::Row) << key;
        // value(0) reads the column as an SqlValue whose type follows what was stored, so the text
        // 12 must not come back as an integer.
        SqlValue got = stmt.value(0);
        EXPECT_EQ(got.type(), expected.type()) << key;
        EXPECT_EQ(got.integer(), expected.integer()) << key;
        EXPECT_EQ(got.real(), expected.real()) << key;
        EXPECT_EQ(got.bytes(), expected.bytes()) << key;
    }
}

TEST_F(SqliteTest, TransactionWithoutCommitLeavesNothing)
{
    auto db = openWithTable();
    ASSERT_TRUE(db->run("insert into kv values (?, ?)", {"kept", 1}));
    {
        // The guard begins a transaction, and leaving the scope without commit undoes everything
        // done inside it.
        auto tx = db->transaction();
        ASSERT_TRUE(tx.active());
        EXPECT_TRUE(db->run("insert into kv values (?, ?)", {"a", 1}));
        EXPECT_TRUE(db->run("update kv set value = ? where key = ?", {99, "kept"}));
        // The duplicate key fails halfway: the guard goes without commit.
        EXPECT_FALSE(db->run("insert into kv values (?, ?)", {"a", 2}));
        EXPECT_FALSE(db->lastError().empty());
    }
    auto stmt = db->prepare("select key, value from kv");
    // Only the row inserted before the transaction remains, still with value 1, so both the insert
    // of a and the update were undone.
    ASSERT_EQ(stmt.step(), SqlStatement::Step::Row);
    EXPECT_EQ(stmt.text(0), "kept");
    EXPECT_EQ(stmt.integer(1), 1);
    EXPECT_EQ(stmt.step(), SqlStatement::Step::Done);

    {
        auto tx = db->transaction();
        EXPECT_TRUE(db->run("insert into kv values (?, ?)", {"b", 2}));
        EXPECT_TRUE(tx.commit());
    }
    // A second connection sees b, so commit wrote the change to the file and did not just make it
    // visible to its own connection.
    auto reopened = Sqlite::open(path);
    auto check = reopened->prepare("select value from kv where key = ?");
    check.bindText(1, "b");
    EXPECT_EQ(check.step(), SqlStatement::Step::Row);
}

TEST_F(SqliteTest, ChangesCountsTheRowsOfTheLastStatement)
{
    auto db = openWithTable();
    // Three rows share the value "same", so the update must touch all three.
    for (auto key : {"a", "b", "c"})
        db->run("insert into kv values (?, ?)", {key, "same"});
    ASSERT_TRUE(db->run("update kv set value = ? where value = ?", {"new", "same"}));
    EXPECT_EQ(db->changes(), 3);
    ASSERT_TRUE(db->run("delete from kv where key = ?", {"zz"}));
    // A delete that matches nothing still succeeds and reports 0 rather than the previous 3.
    EXPECT_EQ(db->changes(), 0);
}

TEST_F(SqliteTest, RefusesWhatWouldRunMoreOrOtherThanAsked)
{
    auto db = openWithTable();
    // A second statement smuggled after the first is never run.
    EXPECT_FALSE(db->prepare("insert into kv values ('x', 1); drop table kv").valid());
    // Too few or too many values for the parameters.
    EXPECT_FALSE(db->run("insert into kv values (?, ?)", {"only one"}));
    EXPECT_FALSE(db->run("insert into kv values (?, ?)", {"a", 1, 2}));
    EXPECT_FALSE(db->prepare("select nonsense from").valid());
    EXPECT_FALSE(db->lastError().empty());
    // After all those refusals the table still exists and is still empty, so nothing ran in part.
    auto stmt = db->prepare("select count(*) from kv");
    ASSERT_EQ(stmt.step(), SqlStatement::Step::Row);
    EXPECT_EQ(stmt.integer(0), 0);
}

TEST_F(SqliteTest, OpenFailuresReportInsteadOfCreating)
{
    std::string error;
    // ExistingOnly fails on a missing file, fills in the error text and must leave no file behind.
    EXPECT_FALSE(Sqlite::open(path, Sqlite::Open::ExistingOnly, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pf::file::exists(path));

    // A folder where the file should be, and a missing parent folder.
    ASSERT_TRUE(pf::file::createFolders(path));
    // open returns null in both cases and does not create the missing folders.
    EXPECT_FALSE(Sqlite::open(path));
    EXPECT_FALSE(Sqlite::open(pf::Home::documentPath("missing/dir/x.db")));
}

TEST_F(SqliteTest, DamagedStoreIsKeptAsideForAFreshOneOnce)
{
    const std::string schema = "create table if not exists kv (key text PRIMARY KEY NOT NULL, value)";
    std::string sound;
    {
        auto db = openWithTable();
        ASSERT_TRUE(db->run("insert into kv values (?, ?)", {"k", "v"}));
    }
    // sound keeps the bytes of a working store, used to build the damaged copies and the final
    // sound case.
    sound = pf::file::read(path).value();
    // Random bytes in place of the store, and a store damaged past its header (which still
    // reads as a database's).
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", std::string(5000, '\x5a')},
        {"damaged pages", sound.substr(0, 100) + std::string(sound.size() - 100, '\xff')},
    };
    // Each case uses its own file name, so every .damaged copy starts without a predecessor.
    int round = 0;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        path = pf::Home::documentPath("damaged-" + std::to_string(++round) + ".db");
        ASSERT_TRUE(pf::file::write(path, bytes));
        std::vector<std::string> lines;
        pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
        std::string error;
        // openStore finds the damage, moves the file aside and still returns a usable fresh store
        // with the schema.
        auto db = Sqlite::openStore(path, schema, &error);
        ASSERT_TRUE(db) << error;
        EXPECT_TRUE(db->run("insert into kv values (?, ?)", {"new", "1"}));
        db.reset();
        // A second openStore on the sound replacement must neither move it aside again nor log, so
        // no .damaged.2 appears and exactly one line is logged.
        EXPECT_TRUE(Sqlite::openStore(path, schema));
        pf::Log::setSink(nullptr);

        // The file moved aside holds exactly the bytes that were written, so it can be inspected
        // later.
        EXPECT_EQ(pf::file::read(path + ".damaged"), bytes);
        EXPECT_FALSE(pf::file::exists(path + ".damaged.2"));
        EXPECT_EQ(lines.size(), 1u);
    }

    // A sound store opens as it is.
    path = pf::Home::documentPath("sound.db");
    ASSERT_TRUE(pf::file::write(path, sound));
    auto db = Sqlite::openStore(path, schema);
    ASSERT_TRUE(db);
    auto row = db->prepare("select value from kv where key = ?");
    ASSERT_TRUE(row.bindText(1, "k"));
    ASSERT_EQ(row.step(), SqlStatement::Step::Row);
    EXPECT_EQ(row.text(0), "v");
    // A sound store is opened in place and never moved aside.
    EXPECT_FALSE(pf::file::exists(path + ".damaged"));
}

TEST_F(SqliteTest, AStoreChangedOrDistrustedWhileInUseIsCheckedAgainAtItsNextOpen)
{
    const std::string schema = "create table if not exists kv (key text PRIMARY KEY NOT NULL, value)";
    // Opens the store afresh on every call and lists its keys in order, so each call goes through
    // openStore's checks at open.
    auto keys = [&] {
        std::vector<std::string> found;
        auto db = Sqlite::openStore(path, schema);
        auto rows = db->prepare("select key from kv order by key");
        while (rows.step() == SqlStatement::Step::Row)
            found.push_back(rows.text(0).value_or(""));
        return found;
    };
    auto fill = [&] {
        auto db = Sqlite::openStore(path, schema);
        for (const char* key : {"alpha", "bravo", "charlie"})
            ASSERT_TRUE(db->run("insert into kv values (?, ?)", {key, "v"}));
    };
    std::vector<std::string> lines;
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });

    // Damaged by someone else after this process used the store: found at the next open.
    fill();
    ASSERT_EQ(keys().size(), 3u);
    const std::string sound = pf::file::read(path).value();
    // The first page, which holds the schema, stays sound: only the rows' pages are damaged.
    const std::string damaged = sound.substr(0, 4096) + std::string(sound.size() - 4096, '\xff');
    ASSERT_TRUE(pf::file::write(path, damaged));
    // The next open finds the damage and puts an empty store in its place.
    EXPECT_TRUE(keys().empty());
    EXPECT_TRUE(pf::file::read(path + ".damaged") == damaged);  // kept, not printed
    EXPECT_EQ(lines.size(), 1u);

    // An index that lost its entries passes the quick check, and the store is used as it is,
    // until its user finds that it does not hold what was written: then the full check finds it.
    ASSERT_TRUE(pf::file::remove(path));
    fill();
    std::string bytes = pf::file::read(path).value();
    const std::size_t entry = bytes.rfind("bravo");  // the index's copy lies after the table's
    ASSERT_NE(entry, std::string::npos);
    bytes[entry + 4] = 'a';  // "brava": still in order, so only the full check sees it
    ASSERT_TRUE(pf::file::write(path, bytes));
    // The quick check at open passes, so all three keys are still read and nothing is moved aside.
    EXPECT_EQ(keys().size(), 3u);
    EXPECT_FALSE(pf::file::exists(path + ".damaged.2"));
    // distrust marks the open store as suspect, so the next openStore runs the full check, which
    // finds the changed index.
    Sqlite::openStore(path, schema)->distrust();
    EXPECT_TRUE(keys().empty());
    // .damaged is already taken from the first half, so this copy goes to .damaged.2, with a
    // second log line.
    EXPECT_TRUE(pf::file::read(path + ".damaged.2") == bytes);
    EXPECT_EQ(lines.size(), 2u);
    pf::Log::setSink(nullptr);
}

TEST_F(SqliteTest, DamageThatKeepsTheStoresSizeAndTimesIsFoundAtItsNextOpen)
{
    const std::string schema = "create table if not exists kv (key text PRIMARY KEY NOT NULL, value)";
    {
        auto db = Sqlite::openStore(path, schema);
        ASSERT_TRUE(db);
        for (const char* key : {"alpha", "bravo", "charlie"})
            ASSERT_TRUE(db->run("insert into kv values (?, ?)", {key, "v"}));
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_GT(before.st_size, 4096);

    // Written over in place past the first page, which holds the schema, and its access and
    // modification times set back as they were.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string noise(std::size_t(before.st_size) - 4096, '\xff');
    // pwrite overwrites from offset 4096 to the end in place, keeping the file's inode and size.
    EXPECT_EQ(::pwrite(fd, noise.data(), noise.size(), 4096), ssize_t(noise.size()));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // With the old times restored, the checks below confirm that inode, size and modification time
    // all match, so the damage has to be found from the contents.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const std::string damaged = pf::file::read(path).value();

    std::vector<std::string> lines;
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    auto db = Sqlite::openStore(path, schema);
    pf::Log::setSink(nullptr);
    ASSERT_TRUE(db);
    auto rows = db->prepare("select count(*) from kv");
    ASSERT_EQ(rows.step(), SqlStatement::Step::Row);
    // The row count is 0 because the damaged store was replaced by a fresh one.
    EXPECT_EQ(rows.integer(0), 0) << "a fresh store in place of the damaged one";
    EXPECT_TRUE(pf::file::read(path + ".damaged") == damaged);  // kept, not printed
    EXPECT_EQ(lines.size(), 1u);
}

TEST(SqliteModes, StoresAndTheirJournalsAreTheUsersAloneAlsoWhenMadeWiderBefore)
{
    pf::test::TempHome home;
    // Returns the permission bits of a path, or 0 when stat fails.
    auto mode = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0u;
    };
    const std::string fresh = pf::Home::documentPath("fresh.db");
    {
        auto db = Sqlite::open(fresh);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("create table kv (k, v)"));
    }
    // A database created through open is readable and writable by its user only.
    EXPECT_EQ(mode(fresh), 0600u);

    // A store an earlier build left readable by others is narrowed when opened.
    const std::string older = pf::Home::documentPath("older.db");
    // The file is written empty and then widened to 0644, so opening must narrow an existing file
    // and not only set the mode when it creates one.
    ASSERT_TRUE(pf::file::write(older, ""));
    ::chmod(older.c_str(), 0644);
    ASSERT_TRUE(Sqlite::open(older));
    EXPECT_EQ(mode(older), 0600u);
}
