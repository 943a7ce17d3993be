#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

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

TEST(LogTest, AFileThatCannotBeWrittenLeavesEveryLineOnTheTerminal)
{
    pf::test::TempHome home;
    EXPECT_FALSE(pf::Log::setFile(home.file("no-such-folder/client.log")));
    testing::internal::CaptureStderr();
    pf::Log::info("still here 7f3a");
    EXPECT_TRUE(holds(testing::internal::GetCapturedStderr(), "[info] still here 7f3a"));
}

}  // namespace
