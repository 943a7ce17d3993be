// The map service's replies: a geocoding result read into an address, and a page of places
// taken by the place picker and drawn in its rows. The first byte picks the reader; whatever
// the reply holds, the picker's rows are its places and each row can be drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/QNLocation.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"
#include "writing/SelectLocationTVC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const auto reply = pf::json::parse(input.rest());
    if (mode % 2 == 0) {
        if (!reply)
            return 0;
        const pf::Json* result = pf::json::find(*reply, "result");
        QNLocation::locationWithDict(result ? *result : *reply);
        return 0;
    }
    auto picker = SelectLocationTVC::create();
    picker->view();
    picker->loadedPlaces(reply, reply ? "" : "The request timed out.");
    if (!picker->locationArr.is_array())
        std::abort();
    auto& table = *picker->tableView();
    const int rows = picker->numberOfRowsInSection(table, 0);
    if (rows < 0 || rows > static_cast<int>(picker->locationArr.size()) + 1)
        std::abort();
    for (int row = 0; row < rows && row < 50; ++row)
        picker->cellForRowAtIndexPath(table, {0, row});
    pf::RunLoop::main().runUntilIdle();
    pf::ProcessState::resetAll();
    return 0;
}
