#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TempHome.h"

// A fresh home folder and a manual clock standing at 2026-06-15 12:00:00 (Shanghai).
class CoreTest : public ::testing::Test {
protected:
    static constexpr double kNow = 1781496000;

    void SetUp() override { pf::RunLoop::main().useManualClock(kNow); }
    void TearDown() override { pf::Bundle::main().setResourcePath(PF_DEFAULT_RESOURCE_DIR); }

    // Replaces the property list by `info` for this test.
    void useInfo(const pf::Json& info)
    {
        ASSERT_TRUE(pf::file::createFolders(home.file("resources")));
        ASSERT_TRUE(pf::file::write(home.file("resources/Info.json"), info.dump()));
        pf::Bundle::main().setResourcePath(home.file("resources"));
    }

    pf::test::TempHome home;
};
