#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// One channel. Many replies describe channels, each with its own key names, so the parser
// falls back from one key to the next.
class Pindao {
public:
    std::optional<std::string> pindaoId;
    std::optional<std::string> uid;
    std::optional<std::string> name;
    std::optional<std::string> imageId;
    std::optional<std::string> desc;
    double gps_lat = 0;
    double gps_lng = 0;
    std::optional<std::string> addr;
    std::optional<std::string> tips;
    std::optional<std::string> userNum;
    std::optional<std::string> createTime;
    std::optional<std::string> distance;
    std::optional<std::string> todayPostNum;
    std::int64_t statusValue = 0;  // posting-rule bits, see PindaoSetting
    std::optional<std::string> kindId;
    std::optional<std::string> kindName;
    std::optional<std::string> postNum;
    std::optional<std::string> replyNum;

    static std::shared_ptr<Pindao> getPindaoByJson(const pf::Json& json);
};
