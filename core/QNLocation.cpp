/*
 * Builds a QNLocation from a reverse-geocoding result map.
 */
#include "core/QNLocation.h"

std::shared_ptr<QNLocation> QNLocation::locationWithDict(const pf::Json& result)
{
    auto location = std::make_shared<QNLocation>();
    location->formatted_address = pf::json::text(result, "formatted_address");
    // Without an "addressComponent" map only formatted_address can be filled, and the five
    // component fields stay empty.
    if (const pf::Json* component = pf::json::find(result, "addressComponent")) {
        location->province = pf::json::text(*component, "province");
        location->city = pf::json::text(*component, "city");
        location->district = pf::json::text(*component, "district");
        location->street = pf::json::text(*component, "street");
        location->street_number = pf::json::text(*component, "street_number");
    }
    return location;
}
