#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/ServiceRecorder.h"

namespace pf {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

class LocationProvider;

class LocationProviderDelegate {
public:
    virtual ~LocationProviderDelegate() = default;
    virtual void locationProviderDidUpdate(LocationProvider& provider, Coordinate latest) {}
    virtual void locationProviderDidFail(LocationProvider& provider, const std::string& error) {}
};

// The device position. This machine has no positioning hardware, so the position is a setting
// of the process (a program option, a test): a fixed coordinate, or "unavailable", in which case
// a started provider reports an error instead of a fix. Location services themselves can be
// switched off, as on a phone.
//
// A started provider delivers the configured fix on the main loop's next turn, as long as it is
// still updating then; stopping it drops a fix not yet delivered.
class LocationProvider : public std::enable_shared_from_this<LocationProvider> {
public:
    enum class Accuracy { Best, TenMeters, HundredMeters, Kilometer };

    static std::shared_ptr<LocationProvider> create();

    // Process-wide simulation.
    static void setServicesEnabled(bool enabled);
    static bool locationServicesEnabled();
    static void setSimulatedPosition(std::optional<Coordinate> position);
    static std::optional<Coordinate> simulatedPosition();
    static ServiceRecorder& recorder();
    // Services on, no position, empty record.
    static void reset();

    void setDelegate(std::weak_ptr<LocationProviderDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDesiredAccuracy(Accuracy accuracy) { accuracy_ = accuracy; }
    Accuracy desiredAccuracy() const { return accuracy_; }
    // Metres the device must move before a new fix is reported.
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double distanceFilter() const { return distanceFilter_; }

    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }

private:
    LocationProvider() = default;

    std::weak_ptr<LocationProviderDelegate> delegate_;
    Accuracy accuracy_ = Accuracy::HundredMeters;
    double distanceFilter_ = 0;
    bool updating_ = false;
    unsigned generation_ = 0;
};

}  // namespace pf
