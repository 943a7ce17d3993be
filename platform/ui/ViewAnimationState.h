#pragma once

#include "platform/ui/Animation.h"
#include "platform/ui/Geometry.h"

#include <cstdint>

namespace pf {

// What a view looked like when its current animation began, and the animation's timing.
struct ViewAnimationState {
    std::uint64_t block = 0;
    double start = 0;
    double delay = 0;
    double duration = 0;
    AnimationOptions options;
    Point center;
    Rect bounds;
    double alpha = 1;
    AffineTransform transform;
};

}  // namespace pf
