#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/foundation/Home.h"
#include "tests/support/TempHome.h"

namespace {

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// With a log file, every line of the minimum level and above goes to the file and only
// warnings and errors stay on the terminal; without one, the terminal has them all.
TEST(LogTest, AFileTakesEveryLineAndLeavesTheTerminalWarningsAndErrors)
{
    pf::test::TempHome home;
    const std::string path = home.file("client.log");
    struct Case {
        pf::Log::Level level;
        const char* line;
        bool inFile;
        bool onTerminal;
    };
    const Case cases[] = {
        {pf::Log::Level::Debug, "a debug line 7f3a", false, false},
        {pf::Log::Level::Info, "a topic list 7f3a: 20 topics", true, false},
        {pf::Log::Level::Warning, "a warning 7f3a", true, true},
        {pf::Log::Level::Error, "an error 7f3a", true, true},
    };

    ASSERT_TRUE(pf::Log::setFile(path));
    testing::internal::CaptureStderr();
    for (const Case& c : cases)
        pf::Log::write(c.level, c.line);
    const std::string terminal = testing::internal::GetCapturedStderr();
    const std::string file = pf::file::read(path).value_or("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(holds(file, c.line), c.inFile) << file;
        EXPECT_EQ(holds(terminal, c.line), c.onTerminal) << terminal;
    }
    EXPECT_TRUE(holds(file, "[info] a topic list 7f3a: 20 topics\n")) << file;

    // Back to the terminal alone: the file gets no more lines.
    ASSERT_TRUE(pf::Log::setFile({}));
    testing::internal::CaptureStderr();
    pf::Log::info("after the file 7f3a");
    EXPECT_TRUE(holds(testing::internal::GetCapturedStderr(), "[info] after the file 7f3a"));
    EXPECT_FALSE(holds(pf::file::read(path).value_or(""), "after the file"));
}

// A run started after a crash or a kill appends to the log of the run before, after a line that
// marks its start, so the lines that explain the crash are still there.
TEST(LogTest, ARunAppendsToTheFileOfTheRunBeforeAfterAStartLine)
{
    pf::test::TempHome home;
    const std::string path = home.file("client.log");
    ASSERT_TRUE(pf::file::write(path, "a line of a run long gone\n"));

    ASSERT_TRUE(pf::Log::setFile(path));
    pf::Log::warning("the first run's last words 7f3a");
    ASSERT_TRUE(pf::Log::setFile({}));  // the process ends without closing anything of its own
    ASSERT_TRUE(pf::Log::setFile(path));
    pf::Log::info("the second run 7f3a");
    ASSERT_TRUE(pf::Log::setFile({}));

    const std::string file = pf::file::read(path).value_or("");
    const std::size_t gone = file.find("a line of a run long gone");
    const std::size_t firstStart = file.find("----- log opened by process");
    const std::size_t lastWords = file.find("the first run's last words 7f3a");
    const std::size_t secondStart = file.find("----- log opened by process", firstStart + 1);
    const std::size_t second = file.find("the second run 7f3a");
    ASSERT_NE(second, std::string::npos) << file;
    EXPECT_EQ(gone, 0u) << file;
    EXPECT_LT(gone, firstStart);
    EXPECT_LT(firstStart, lastWords);
    EXPECT_LT(lastWords, secondStart);
    EXPECT_LT(secondStart, second);
}

// Past its limit the file moves aside and a new one begins: the log stays bounded and keeps
// the latest lines, the newest in the file itself.
TEST(LogTest, AFullFileMovesAsideAndTheNewestLinesStay)
{
    pf::test::TempHome home;
    const std::string path = home.file("client.log");
    const std::uintmax_t limit = 1000;
    ASSERT_TRUE(pf::Log::setFile(path, pf::Log::Level::Warning, limit));
    for (int i = 0; i < 100; ++i)
        pf::Log::info("line %03d of a busy run", i);
    ASSERT_TRUE(pf::Log::setFile({}));

    const std::string file = pf::file::read(path).value_or("");
    const std::string aside = pf::file::read(path + ".1").value_or("");
    EXPECT_LE(file.size(), limit);
    EXPECT_LE(aside.size(), limit);
    EXPECT_TRUE(holds(file, "line 099 of a busy run")) << file;
    EXPECT_TRUE(holds(file, ".1)")) << file;  // says where the lines before went
    // The two files together hold the latest lines without a gap.
    const std::string both = aside + file;
    const std::size_t oldest = both.find("line ");
    ASSERT_NE(oldest, std::string::npos);
    const int first = std::stoi(both.substr(oldest + 5, 3));
    for (int i = first; i < 100; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "line %03d of a busy run", i);
        EXPECT_TRUE(holds(both, line)) << line;
    }
    EXPECT_GT(first, 0);  // bounded: the oldest ones went
}

TEST(LogTest, AFileThatCannotBeWrittenLeavesEveryLineOnTheTerminal)
{
    pf::test::TempHome home;
    EXPECT_FALSE(pf::Log::setFile(home.file("no-such-folder/client.log")));
    testing::internal::CaptureStderr();
    pf::Log::info("still here 7f3a");
    EXPECT_TRUE(holds(testing::internal::GetCapturedStderr(), "[info] still here 7f3a"));
}

}  // namespace
