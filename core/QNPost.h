#pragma once

#include <cstdint>

// Where a reply or sub-reply sits in the topic page's flat list: location is the ordinal of
// the reply group, length 0 for the reply itself and k for its k-th sub-reply.
class QNPost {
public:
    struct Range {
        std::uint64_t location = 0;
        std::uint64_t length = 0;
        bool operator==(const Range&) const = default;
    };

    Range range;

    virtual ~QNPost() = default;
};
