#pragma once

namespace pf::test {

// A fresh process for the next test: every registered piece of process state back to its
// start, and every subsystem's screens installed anew. The test programs' main runs it before
// each test; fixtures need not.
void resetProcess();

}  // namespace pf::test
