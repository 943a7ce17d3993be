/*
 * Simulates positioning. A process-wide Simulation holds whether services are on and which fix to
 * report, and every provider records its calls in one shared recorder. Starting a provider posts
 * one delivery to the run loop, which reports the fix, or a failure, to the delegate. A stop, or a
 * later start, makes an earlier delivery do nothing.
 */
#include "platform/services/LocationProvider.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/RunLoop.h"

namespace pf {
namespace {

struct Simulation {
    bool enabled = true;
    std::optional<Coordinate> position;
};

Simulation& simulation()
{
    static Simulation s;
    static const bool resets = [] {
        // The reset hook is registered the first time simulation() runs, so a process reset
        // restores services on, no position and an empty record.
        pf::ProcessState::onReset("LocationProvider", [] { LocationProvider::reset(); });
        return true;
    }();
    (void)resets;
    return s;
}

}  // namespace

std::shared_ptr<LocationProvider> LocationProvider::create()
{
    // The constructor is private, so make_shared cannot reach it. A shared_ptr owner is needed
    // because startUpdatingLocation calls weak_from_this.
    return std::shared_ptr<LocationProvider>(new LocationProvider());
}

void LocationProvider::setServicesEnabled(bool enabled) { simulation().enabled = enabled; }
bool LocationProvider::locationServicesEnabled() { return simulation().enabled; }
void LocationProvider::setSimulatedPosition(std::optional<Coordinate> position) { simulation().position = position; }
std::optional<Coordinate> LocationProvider::simulatedPosition() { return simulation().position; }

ServiceRecorder& LocationProvider::recorder()
{
    static ServiceRecorder r("location");
    return r;
}

void LocationProvider::reset()
{
    simulation() = Simulation{};
    recorder().clear();
}

void LocationProvider::requestWhenInUseAuthorization()
{
    recorder().record({{"call", "requestWhenInUseAuthorization"}});
}

void LocationProvider::requestAlwaysAuthorization()
{
    recorder().record({{"call", "requestAlwaysAuthorization"}});
}

void LocationProvider::startUpdatingLocation()
{
    recorder().record({{"call", "start"}, {"distanceFilter", distanceFilter_}, {"accuracy", int(accuracy_)}});
    updating_ = true;
    // Each start bumps the generation, and the posted block compares it. If start runs twice
    // before the loop turns, the first block sees generation 2 against its own 1 and returns, so
    // only one fix is delivered.
    unsigned generation = ++generation_;
    std::weak_ptr<LocationProvider> weak = weak_from_this();
    dispatchAsync([weak, generation] {
        auto self = weak.lock();
        if (!self || !self->updating_ || self->generation_ != generation)
            return;
        auto delegate = self->delegate_.lock();
        if (!delegate)
            return;
        // Services switched off and no configured position both fail with the same text.
        if (!simulation().enabled || !simulation().position) {
            delegate->locationProviderDidFail(*self, "location unavailable");
            return;
        }
        delegate->locationProviderDidUpdate(*self, *simulation().position);
    });
}

void LocationProvider::stopUpdatingLocation()
{
    if (updating_)
        recorder().record({{"call", "stop"}});
    updating_ = false;
}

}  // namespace pf
