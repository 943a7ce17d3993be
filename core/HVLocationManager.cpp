#include "core/HVLocationManager.h"
#include "platform/foundation/ProcessState.h"

#include "core/BuildSetting.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/services/MapWebService.h"

struct HVLocationManager::Request {
    LocationBlock locationBlock;
    AddressBlock addressBlock;
    DetailAddressBlock detailAddressBlock;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;

    // False once the screen it was made for has gone.
    bool alive() const { return !hasOwner || !owner.expired(); }
};

namespace {

using Requests = std::vector<std::shared_ptr<HVLocationManager::Request>>;

bool hasOwner(const std::weak_ptr<const void>& owner)
{
    // An owner was given when the weak pointer is not the empty one, even if it has expired.
    std::weak_ptr<const void> empty;
    return owner.owner_before(empty) || empty.owner_before(owner);
}

// The x and y of a conversion reply, which carries them as Base64 of the number's decimal text;
// nullopt (and a log line for a transport failure) when the chain ends here.
std::optional<std::pair<std::string, std::string>> convertedXY(const std::optional<pf::Json>& reply,
                                                               const std::string& error)
{
    if (!reply) {
        pf::Log::warning("%s", error.c_str());
        return std::nullopt;
    }
    if (pf::json::intValue(*reply, "error") != 0)
        return std::nullopt;
    auto decoded = [&](const char* key) -> std::optional<std::string> {
        auto text = pf::json::text(*reply, key);
        return text ? pf::Crypto::base64Decode(*text) : std::nullopt;
    };
    auto x = decoded("x");
    auto y = decoded("y");
    if (!x || !y)
        return std::nullopt;
    return std::make_pair(*x, *y);
}

void geocode(const Requests& requests, double latitude, double longitude)
{
    if (latitude == 0 || longitude == 0)
        return;
    std::string key = BuildSetting::text("baiduMap_key");
    pf::MapWebService::shared().reverseGeocode(
        key, pf::decimalText(latitude) + "," + pf::decimalText(longitude),
        [requests](const std::optional<pf::Json>& reply, const std::string&) {
            if (!reply)
                return;
            auto status = pf::json::text(*reply, "status");
            if (!status || *status != "OK")
                return;
            const pf::Json* result = pf::json::find(*reply, "result");
            auto location = QNLocation::locationWithDict(result ? *result : pf::Json::object());
            for (const auto& r : requests) {
                if (r->alive() && r->addressBlock)
                    r->addressBlock(location->formatted_address.value_or(""));
                if (r->alive() && r->detailAddressBlock)
                    r->detailAddressBlock(location);
            }
        });
}

void secondConversion(const Requests& requests, const std::string& x, const std::string& y)
{
    pf::MapWebService::shared().convertCoordinate(
        "2", "4", x, y, [requests](const std::optional<pf::Json>& reply, const std::string& error) {
            auto xy = convertedXY(reply, error);
            if (!xy)
                return;
            const auto& [x, y] = *xy;
            // The service's numbers are read in single precision, as the server expects them.
            double latitude = pf::readDecimal<float>(y).value_or(0);
            double longitude = pf::readDecimal<float>(x).value_or(0);
            for (const auto& r : requests)
                if (r->alive() && r->locationBlock)
                    r->locationBlock(latitude, longitude);
            geocode(requests, latitude, longitude);
        });
}

}  // namespace

std::shared_ptr<HVLocationManager> HVLocationManager::sharedHVLocationManager()
{
    static std::shared_ptr<HVLocationManager> manager(new HVLocationManager());
    static const bool resets = [] {
        pf::ProcessState::onReset("HVLocationManager", [] { manager.reset(new HVLocationManager()); });
        return true;
    }();
    (void)resets;
    return manager;
}

void HVLocationManager::getLocationCoordinate(LocationBlock locationBlock, AddressBlock addressBlock,
                                              std::weak_ptr<const void> owner)
{
    auto request = std::make_shared<Request>();
    request->addressBlock = std::move(addressBlock);
    start(std::move(request), std::move(locationBlock), std::move(owner));
}

void HVLocationManager::getLocationCoordinate(LocationBlock locationBlock, DetailAddressBlock detailAddressBlock,
                                              std::weak_ptr<const void> owner)
{
    auto request = std::make_shared<Request>();
    request->detailAddressBlock = std::move(detailAddressBlock);
    start(std::move(request), std::move(locationBlock), std::move(owner));
}

void HVLocationManager::start(std::shared_ptr<Request> request, LocationBlock locationBlock,
                              std::weak_ptr<const void> owner)
{
    request->locationBlock = std::move(locationBlock);
    request->hasOwner = hasOwner(owner);
    request->owner = std::move(owner);
    if (!pf::LocationProvider::locationServicesEnabled())
        return;
    if (!lm) {
        lm = pf::LocationProvider::create();
        lm->setDelegate(weak_from_this());
        lm->setDesiredAccuracy(pf::LocationProvider::Accuracy::Best);
        lm->setDistanceFilter(50);
    }
    pending_.push_back(std::move(request));
    lm->requestWhenInUseAuthorization();
    lm->requestAlwaysAuthorization();
    lm->startUpdatingLocation();
}

void HVLocationManager::locationProviderDidUpdate(pf::LocationProvider& provider, pf::Coordinate latest)
{
    // This fix answers every request waiting for it, and only those.
    Requests requests;
    requests.swap(pending_);
    provider.stopUpdatingLocation();
    if (requests.empty())
        return;
    pf::MapWebService::shared().convertCoordinate(
        "0", "2", pf::decimalText(latest.longitude), pf::decimalText(latest.latitude),
        [requests](const std::optional<pf::Json>& reply, const std::string& error) {
            if (auto xy = convertedXY(reply, error))
                secondConversion(requests, xy->first, xy->second);
        });
}

void HVLocationManager::locationProviderDidFail(pf::LocationProvider& provider, const std::string& error)
{
    // A denied or failed fix yields nothing; the next request starts a new one.
    pending_.clear();
    provider.stopUpdatingLocation();
}
