#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reading/QNCoreText.h"

// Cuts content markup into segments and tells the kind of a whole tag.
class QNCoreTextRegularMatch {
public:
    using Segments = std::vector<std::shared_ptr<QNCoreText>>;

    // The segments of a content in text order; none for a content that is none. Positions
    // count UTF-16 units; text segments are never empty.
    static std::optional<Segments> arrayFromString(const std::optional<std::string>& string);

    // 1 picture tag, 2 voice tag, 3 portal short link, 0 anything else (and none).
    static std::int64_t coreTextKindFromString(const std::optional<std::string>& string);

    // Whether `pattern` (case-insensitive) matches somewhere in `string`; false when either is
    // none or the pattern does not compile.
    static bool isExistRegularMatchFromString(const std::optional<std::string>& string,
                                              const std::optional<std::string>& pattern);

    // The portal's host name as it appears in short links: the property-list value
    // "portal_host", or our portal's own name when the build sets none.
    static std::string portalHost();
    // Replaces the host for this process (tests, a build with another portal); empty restores
    // the property list's.
    static void setPortalHost(const std::string& host);
};
