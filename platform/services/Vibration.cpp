/*
 * Counts vibration requests in a process-wide counter, created on first use, which a process reset
 * sets back to zero.
 */
#include "platform/services/Vibration.h"

#include "platform/foundation/ProcessState.h"

namespace pf {
namespace {
int& counter()
{
    static int* c = [] {
        auto* n = new int(0);
        ProcessState::onReset("Vibration", [n] { *n = 0; });
        return n;
    }();
    return *c;
}
}  // namespace

void Vibration::vibrate()
{
    ++counter();
}

int Vibration::count()
{
    return counter();
}

}  // namespace pf
