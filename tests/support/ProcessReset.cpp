#include "tests/support/ProcessReset.h"

#include "core/Screens.h"
#include "platform/foundation/ProcessState.h"

namespace pf::test {

void resetProcess()
{
    ProcessState::resetAll();
    Screens::installAll();
}

}  // namespace pf::test
