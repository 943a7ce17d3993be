#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

// One segment of content markup: a picture tag, a voice tag, a portal short link or a run of
// plain text (which may hold emoticons, links and phone numbers, drawn as rich text).
class QNCoreText {
public:
    enum Kind : std::int64_t { Text = 0, Picture = 1, Voice = 2, PortalLink = 3 };

    std::string string;
    std::int64_t kind = Text;
    pf::Rect rect;  // (0, 0, width, height) once measured; y is set by the segment view
    std::int64_t tag = 0;  // running number of the segment in its content, from 0
    std::shared_ptr<void> kindData;  // the portal card's resolved short link
    std::atomic<std::int64_t> state{0};  // portal card: 0 new, 1 requesting, 2 picture card, 3 web card
};
