#pragma once

#include <gtest/gtest.h>

#include "core/ApiUrl.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ProcessReset.h"
#include "tests/support/UITest.h"

namespace pf::test {

// The client ends now, as a kill ends it, and starts again: what is on its way gets no answer,
// nothing of the old screens runs any more, and the new run finds the home folder as it is on
// disk at this moment (the user defaults included, whatever the old run still held in memory).
// The window is left empty, talking to the community server at `serverRoot`.
inline void endTheClientAndStartAgain(Window& window, const std::string& serverRoot)
{
    const std::string file = UserDefaults::filePath();
    const auto onDisk = file::read(file);
    // The old screens go while the old run's state is still there: what they do as they leave
    // the window (a kill would give them no such turn) is undone below, and none of it reaches
    // the new run.
    window.setRootViewController(nullptr);
    resetProcess();
    resetUIState();
    if (onDisk)
        ASSERT_TRUE(file::write(file, *onDisk));
    else
        ASSERT_TRUE(file::remove(file));
    UserDefaults::standard().reload();
    ApiUrl::setServerRoot(serverRoot);
}

}  // namespace pf::test
