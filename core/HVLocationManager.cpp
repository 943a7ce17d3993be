#include "core/HVLocationManager.h"
#include "platform/foundation/ProcessState.h"

#include "core/BuildSetting.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/services/MapWebService.h"

namespace {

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

void HVLocationManager::getLocationCoordinate(LocationBlock location, AddressBlock address)
{
    locationBlock = std::move(location);
    addressBlock = std::move(address);
    startFix();
}

void HVLocationManager::getLocationCoordinate(LocationBlock location, DetailAddressBlock detail)
{
    locationBlock = std::move(location);
    detailAddressBlock = std::move(detail);
    startFix();
}

void HVLocationManager::startFix()
{
    if (!pf::LocationProvider::locationServicesEnabled())
        return;
    if (!lm) {
        lm = pf::LocationProvider::create();
        lm->setDelegate(weak_from_this());
        lm->setDesiredAccuracy(pf::LocationProvider::Accuracy::Best);
        lm->setDistanceFilter(50);
    }
    lm->requestWhenInUseAuthorization();
    lm->requestAlwaysAuthorization();
    lm->startUpdatingLocation();
}

// The callbacks are read when the answers arrive, not when the fix started: two requests close
// together share what is stored then.
void HVLocationManager::answerPosition(double latitude, double longitude) const
{
    // Copied first: a callback may store new ones.
    if (auto block = locationBlock)
        block(latitude, longitude);
}

void HVLocationManager::answerPlace(const std::shared_ptr<QNLocation>& location) const
{
    // Copied first: a callback may store new ones.
    auto address = addressBlock;
    auto detail = detailAddressBlock;
    if (address)
        address(location->formatted_address.value_or(""));
    if (detail)
        detail(location);
}

void HVLocationManager::locationProviderDidUpdate(pf::LocationProvider& provider, pf::Coordinate latest)
{
    provider.stopUpdatingLocation();
    pf::MapWebService::shared().convertCoordinate(
        "0", "2", pf::decimalText(latest.longitude), pf::decimalText(latest.latitude),
        [weak = weak_from_this()](const std::optional<pf::Json>& reply, const std::string& error) {
            auto self = weak.lock();
            auto xy = convertedXY(reply, error);
            if (self && xy)
                self->secondConversion(xy->first, xy->second);
        });
}

void HVLocationManager::secondConversion(const std::string& x, const std::string& y)
{
    pf::MapWebService::shared().convertCoordinate(
        "2", "4", x, y, [weak = weak_from_this()](const std::optional<pf::Json>& reply, const std::string& error) {
            auto self = weak.lock();
            auto xy = convertedXY(reply, error);
            if (!self || !xy)
                return;
            const auto& [x, y] = *xy;
            // The service's numbers are read in single precision, as the server expects them.
            double latitude = pf::readDecimal<float>(y).value_or(0);
            double longitude = pf::readDecimal<float>(x).value_or(0);
            self->answerPosition(latitude, longitude);
            self->geocode(latitude, longitude);
        });
}

void HVLocationManager::geocode(double latitude, double longitude)
{
    if (latitude == 0 || longitude == 0)
        return;
    std::string key = BuildSetting::text("baiduMap_key");
    pf::MapWebService::shared().reverseGeocode(
        key, pf::decimalText(latitude) + "," + pf::decimalText(longitude),
        [weak = weak_from_this()](const std::optional<pf::Json>& reply, const std::string&) {
            auto self = weak.lock();
            if (!self || !reply)
                return;
            auto status = pf::json::text(*reply, "status");
            if (!status || *status != "OK")
                return;
            const pf::Json* result = pf::json::find(*reply, "result");
            self->answerPlace(QNLocation::locationWithDict(result ? *result : pf::Json::object()));
        });
}

void HVLocationManager::locationProviderDidFail(pf::LocationProvider& provider, const std::string& error)
{
    // A denied or failed fix yields nothing; the next request starts a new one.
    provider.stopUpdatingLocation();
}
