#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/QNLocation.h"
#include "platform/services/LocationProvider.h"

// The device position and the place it is at. Each request starts a fix; the fix is converted
// through the map web service into the coordinates the map service and the community server
// use, then geocoded into an address.
//
// The callbacks stay stored after they fire and answer every later fix: a request replaces the
// location callback and its own kind of address callback (text or place record) only, so the
// other kind, stored by an earlier caller, is answered again, whether or not the screen that
// stored it is still there: what a fix does (keep the position and the place in the settings)
// does not need that screen. A callback is held until it is replaced, so it must not keep its
// screen: it captures it weakly and does its own screen's part only while the screen lives.
class HVLocationManager : public pf::LocationProviderDelegate,
                          public std::enable_shared_from_this<HVLocationManager> {
public:
    using LocationBlock = std::function<void(double latitude, double longitude)>;
    using AddressBlock = std::function<void(const std::string& address)>;
    using DetailAddressBlock = std::function<void(const std::shared_ptr<QNLocation>& location)>;

    static std::shared_ptr<HVLocationManager> sharedHVLocationManager();

    void getLocationCoordinate(LocationBlock locationBlock, AddressBlock addressBlock);
    void getLocationCoordinate(LocationBlock locationBlock, DetailAddressBlock detailAddressBlock);

    // pf::LocationProviderDelegate
    void locationProviderDidUpdate(pf::LocationProvider& provider, pf::Coordinate latest) override;
    void locationProviderDidFail(pf::LocationProvider& provider, const std::string& error) override;

private:
    HVLocationManager() = default;
    void startFix();
    void answerPosition(double latitude, double longitude) const;
    void answerPlace(const std::shared_ptr<QNLocation>& location) const;
    void secondConversion(const std::string& x, const std::string& y);
    void geocode(double latitude, double longitude);

    std::shared_ptr<pf::LocationProvider> lm;
    LocationBlock locationBlock;
    AddressBlock addressBlock;
    DetailAddressBlock detailAddressBlock;
};
