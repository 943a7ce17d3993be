/*
 * Resets every registered piece of process state, then sets the client's screens as the install
 * list and installs all screens again; this order means installation sees fresh state.
 */
#include "tests/support/ProcessReset.h"

#include "app/client/ClientScreens.h"
#include "core/Screens.h"
#include "platform/foundation/ProcessState.h"

namespace pf::test {

void resetProcess()
{
    ProcessState::resetAll();
    Screens::setInstallList(installClientScreens);
    Screens::installAll();
}

}  // namespace pf::test
