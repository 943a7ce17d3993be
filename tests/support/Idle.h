#pragma once

#include <gtest/gtest.h>

namespace pf::test {

// Runs the main loop until the client is idle: no HTTP request in flight (in the shared client,
// which every request, page and map lookup goes through, nor in the shared image loader's), no
// reply or other task waiting on the main queue, no timer due by now. Fails, saying
// what was still busy, when `seconds` of wall time pass first; the bound is generous, as a
// loaded machine answers late but answers.
//
// This is how a test asks that nothing more happens ("no second request", "no toast"): wait
// until idle, then assert. A test that asserts that something did happen waits for that thing
// instead (RunLoop::main().runUntil(predicate, seconds)).
//
//     ASSERT_TRUE(pf::test::waitUntilIdle());
//     EXPECT_EQ(server.requestsForAction("a/b").size(), 1u);
::testing::AssertionResult waitUntilIdle(double seconds = 20);

}  // namespace pf::test
