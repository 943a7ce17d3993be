#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/QNLocation.h"
#include "platform/services/LocationProvider.h"

// The device position and the place it is at. Each request starts a fix; the fix is converted
// through the map web service into the coordinates the map service and the community server
// use, then geocoded into an address. Nothing is kept: callers store what they need.
//
// Every request answers its own callbacks, at most once each. A request made on behalf of an
// owner (a screen) is dropped when the owner has gone by the time its answers arrive.
class HVLocationManager : public pf::LocationProviderDelegate,
                          public std::enable_shared_from_this<HVLocationManager> {
public:
    using LocationBlock = std::function<void(double latitude, double longitude)>;
    using AddressBlock = std::function<void(const std::string& address)>;
    using DetailAddressBlock = std::function<void(const std::shared_ptr<QNLocation>& location)>;

    static std::shared_ptr<HVLocationManager> sharedHVLocationManager();

    void getLocationCoordinate(LocationBlock locationBlock, AddressBlock addressBlock,
                               std::weak_ptr<const void> owner = {});
    void getLocationCoordinate(LocationBlock locationBlock, DetailAddressBlock detailAddressBlock,
                               std::weak_ptr<const void> owner = {});

    // pf::LocationProviderDelegate
    void locationProviderDidUpdate(pf::LocationProvider& provider, pf::Coordinate latest) override;
    void locationProviderDidFail(pf::LocationProvider& provider, const std::string& error) override;

    struct Request;

private:
    HVLocationManager() = default;
    void start(std::shared_ptr<Request> request, LocationBlock locationBlock, std::weak_ptr<const void> owner);

    std::shared_ptr<pf::LocationProvider> lm;
    // Requests waiting for the fix in progress.
    std::vector<std::shared_ptr<Request>> pending_;
};
