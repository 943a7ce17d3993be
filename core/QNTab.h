#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Json.h"

// One bottom tab of the settings document: its kind (`ID`, which screen it opens), its title,
// its two pictures and the options of its screen.
class QNTab {
public:
    std::int64_t ID = 0;
    std::string name;
    std::string imgName;
    std::string imgNameSelected;
    pf::Json page;  // as the document gives it (null when missing)

    static QNTab tabWithJson(const pf::Json& object);
};
