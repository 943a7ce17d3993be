#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// A place as the map service's reverse geocoding describes it. Any field may be missing.
class QNLocation {
public:
    std::optional<std::string> formatted_address;
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> district;
    std::optional<std::string> street;
    std::optional<std::string> street_number;

    // From the geocoding result map (its "formatted_address" and "addressComponent").
    static std::shared_ptr<QNLocation> locationWithDict(const pf::Json& result);
};
