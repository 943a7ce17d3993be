#pragma once

#include <cstdint>
#include <string>

// Short forms of large counts, in units of ten thousand (万) and of a hundred million (亿).
class QNNumberUtil {
public:
    static std::string shortStringByInteger(std::int64_t n);
    // The same for the integer value of a text (0 when it does not start with a number).
    static std::string shortStringByString(const std::string& text);
};
