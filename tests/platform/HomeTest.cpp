/*
 * Tests Home's folder layout under a chosen root and the pf::file helpers for whole files and
 * folders. TempHome sets the root to a temporary folder, and Home makes Documents, Library/Caches,
 * Library/Preferences and tmp there, open to the owner only. file::write puts the new bytes in a
 * temporary beside the file and renames it into place, so a failed write keeps the old file and
 * leaves no temporary. Leftover temporaries of a file are cleared at the first write to that file
 * in the process.
 */
#include "platform/foundation/Home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"

using pf::Home;
namespace file = pf::file;

class HomeTest : public ::testing::Test {
protected:
    void SetUp() override { pf::RunLoop::main().useManualClock(); }
    pf::test::TempHome home;
};

TEST_F(HomeTest, FoldersAreMadeOwnerOnlyUnderTheChosenRoot)
{
    EXPECT_EQ(Home::root(), home.path());
    EXPECT_EQ(Home::documents(), home.path() + "/Documents");
    EXPECT_EQ(Home::caches(), home.path() + "/Library/Caches");
    EXPECT_EQ(Home::preferences(), home.path() + "/Library/Preferences");
    // Unlike the other folders, tmp is returned with a trailing slash.
    EXPECT_EQ(Home::tmp(), home.path() + "/tmp/");
    for (auto folder : {"Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"}) {
        struct stat st;
        ASSERT_EQ(::stat(home.file(folder).c_str(), &st), 0) << folder;
        // Only the permission bits are compared, and they must be 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(HomeTest, EnvironmentChoosesTheRootWhenNothingIsSet)
{
    // The generation number has to grow when the root changes.
    auto generation = Home::generation();
    ::setenv("COMMUNITY_HOME", home.file("from-env").c_str(), 1);
    // An empty root makes Home fall back to the COMMUNITY_HOME environment variable.
    Home::setRoot("");
    EXPECT_EQ(Home::root(), home.file("from-env"));
    EXPECT_EQ(Home::documentPath("a.db"), home.file("from-env/Documents/a.db"));
    EXPECT_GT(Home::generation(), generation);
    ::unsetenv("COMMUNITY_HOME");
    // Points the root back at the temporary home for the rest of the test and its teardown.
    Home::setRoot(home.path());
}

TEST_F(HomeTest, WholeFileHelpers)
{
    std::string path = Home::documentPath("data.bin");
    // The bytes hold a zero and 0xFF, so read and write must treat files as binary.
    const std::string bytes("a\0b\xFF", 4);
    // A missing file has neither contents nor a size.
    EXPECT_FALSE(file::read(path));
    EXPECT_FALSE(file::size(path));
    ASSERT_TRUE(file::write(path, bytes));
    EXPECT_EQ(file::read(path), bytes);
    EXPECT_EQ(file::size(path), 4u);
    ASSERT_TRUE(file::write(path, "plain", file::Write::Plain));
    EXPECT_EQ(file::read(path), "plain");
    EXPECT_EQ(file::list(Home::documents()), std::vector<std::string>{"data.bin"});  // no temporaries left
    EXPECT_FALSE(file::size(Home::documents()));  // a folder has no file size
    EXPECT_TRUE(file::remove(path));
    EXPECT_TRUE(file::remove(path));  // nothing there is what was asked
    EXPECT_FALSE(file::exists(path));
}

TEST_F(HomeTest, FoldersAreListedSortedAndEmptiedDeeply)
{
    std::string dir = Home::caches();
    ASSERT_TRUE(file::createFolders(file::join(dir, "b/deep/er")));
    file::write(file::join(dir, "b/deep/er/x"), "1");
    file::write(file::join(dir, "c"), "2");
    file::write(file::join(dir, "a"), "3");
    EXPECT_EQ(file::list(dir), (std::vector<std::string>{"a", "b", "c"}));
    // Removes everything inside, however deep, but keeps the folder itself.
    file::emptyFolder(dir);
    EXPECT_TRUE(file::list(dir).empty());
    EXPECT_TRUE(file::isDirectory(dir));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(file::list(home.file("no-such-folder")).empty());
    // join leaves a single slash between the parts.
    EXPECT_EQ(file::join("a/", "/b"), "a/b");
}

// A write that fails partway (the file-size limit stops it, even for root) must leave the
// previous contents whole and no temporary behind.
TEST_F(HomeTest, FailedAtomicWriteLeavesTheOldFileWhole)
{
    std::string path = Home::documentPath("settings.json");
    const std::string old(1000, 'o');
    ASSERT_TRUE(file::write(path, old));

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal is ignored, so hitting the file-size limit makes the write fail instead of ending
    // the process.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The old 1000-byte file fits under 4096 bytes, but the 100000-byte write does not.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = file::write(path, std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(file::read(path), old);
    EXPECT_EQ(file::list(Home::documents()), std::vector<std::string>{"settings.json"});
}

TEST_F(HomeTest, LeftoversOfInterruptedWritesGoAtTheFirstWriteOfTheirFile)
{
    // What writers stopped between making their temporary and renaming it leave behind, beside
    // files that only look alike.
    const std::string path = Home::documentPath("settings.json");
    // Leftovers have the file's own name followed by ".tmp-" and six letters or digits.
    const std::vector<std::string> leftovers = {"settings.json.tmp-a1B2c3", "settings.json.tmp-ZZZZZZ"};
    // These only look alike: another file's temporary, seven and three characters after ".tmp-",
    // and a damaged copy.
    const std::vector<std::string> others = {"other.json.tmp-a1B2c3", "settings.json.tmp-toolong", "settings.json.tmp-abc",
                                             "settings.json.damaged"};
    for (const auto& name : leftovers)
        ASSERT_TRUE(file::write(Home::documentPath(name), "half", file::Write::Plain));
    for (const auto& name : others)
        ASSERT_TRUE(file::write(Home::documentPath(name), "keep", file::Write::Plain));

    // The first write of settings.json removes its two leftovers and nothing else.
    ASSERT_TRUE(file::write(path, "new"));
    std::vector<std::string> expected = others;
    expected.push_back("settings.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(file::list(Home::documents()), expected);

    // Once per file and process: a later write does not look again.
    ASSERT_TRUE(file::write(Home::documentPath(leftovers[0]), "half", file::Write::Plain));
    ASSERT_TRUE(file::write(path, "newer"));
    // The leftover written after the first write is still there.
    EXPECT_TRUE(file::exists(Home::documentPath(leftovers[0])));
    EXPECT_EQ(file::read(path), "newer");
}
