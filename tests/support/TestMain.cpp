// The main of every test program (linked into each, like SanitizerDefaults.cpp): each test
// starts from a fresh process state, so a program passes run whole and in any order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/Screens.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ProcessReset.h"

namespace {

class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { pf::test::resetProcess(); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Times are shown in the community's zone: every test program pins it, so no result
    // depends on the machine it runs on.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    // An argument the opened screen never read means opener and screen disagree.
    Screens::setUnreadArgumentReport([](const std::string& screen, const std::string& key) {
        ADD_FAILURE() << screen << " was opened with the argument " << key << " and never read it";
    });
    // The loop and the toolkit survive an exception from a screen's code (a touch, a timer, an
    // answer) with an error line; in a test it is a fault the test must not pass over.
    pf::setCallbackFailureReport([](const std::string& line) {
        ADD_FAILURE() << "the client's code threw where the loop ran it: " << line;
    });
    return RUN_ALL_TESTS();
}
