#pragma once

#include "platform/ui/Animation.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>

namespace pf {

// One animated property of a view: its timing and the value it started from.
struct AnimationTrack {
    bool active = false;
    std::uint64_t block = 0;
    double start = 0;
    double delay = 0;
    double duration = 0;
    AnimationOptions options;
};

// What a view looked like when each of its animations began. Properties animate apart, so
// a fade started while a move runs leaves the move's timing alone.
struct ViewAnimationState {
    AnimationTrack centerTrack, boundsTrack, alphaTrack, transformTrack;
    Point center;
    Rect bounds;
    double alpha = 1;
    AffineTransform transform;
};

}  // namespace pf
