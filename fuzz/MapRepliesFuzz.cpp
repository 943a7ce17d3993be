// The map service's replies: a geocoding result read into an address, a page of places taken by
// the place picker and drawn in its rows, and the device position's chain (two coordinate
// conversions, then geocoding) with every call answered by the input. The
// first byte picks the reader; whatever the reply holds, the picker's rows are its places and
// each row can be drawn, and the chain answers each of its callbacks at most once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/HVLocationManager.h"
#include "core/QNLocation.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/TableView.h"
#include "writing/SelectLocationTVC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte() % 3;
    if (mode == 2) {
        // Every call of the service is answered by the input straight away, with no server.
        const std::string reply(input.rest());
        pf::MapWebService::shared().setReplySource([&reply](const std::string&, const auto&) { return reply; });
        pf::LocationProvider::setSimulatedPosition(pf::Coordinate{29.65, 91.13});
        int located = 0, addressed = 0;
        HVLocationManager::sharedHVLocationManager()->getLocationCoordinate(
            [&located](double, double) { ++located; }, [&addressed](const std::string&) { ++addressed; });
        // The fix, then up to three requests one after the other.
        for (int step = 0; step < 4; ++step) {
            pf::RunLoop::main().advance(1);
            pf::RunLoop::main().runUntilIdle();
        }
        pf::MapWebService::shared().setReplySource(nullptr);
        if (located > 1 || addressed > 1)
            std::abort();
        pf::fuzz::resetProcess();
        return 0;
    }
    const auto reply = pf::json::parse(input.rest());
    if (mode == 0) {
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
    // Every row is drawn by the same code: a few reach it all, and each one drawn costs a
    // text layout.
    for (int row = 0; row < rows && row < 8; ++row)
        picker->cellForRowAtIndexPath(table, {0, row});
    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    return 0;
}
