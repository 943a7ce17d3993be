#pragma once

#include "platform/graphics/Geometry.h"

#include <functional>

namespace pf {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Runs again and again (a scanning line); its completion never comes.
    bool repeat = false;
    bool autoreverse = false;
    bool allowUserInteraction = false;
};

// View animations timed on the run loop's clock. The changes made inside `animations` take
// effect at once in the model (layout and hit testing see the final values); what is drawn
// moves from the old values to the new ones over `duration`, and `completion` runs on the loop
// when the time is over. With the manual clock of the tests, advancing the clock finishes
// them, in the order they were started, with the final values kept.
class Animation {
public:
    static void animateWithDuration(double duration, std::function<void()> animations,
                                    std::function<void(bool)> completion = nullptr);
    static void animateWithDuration(double duration, double delay, const AnimationOptions& options,
                                    std::function<void()> animations, std::function<void(bool)> completion = nullptr);
    // Runs `changes` with no animation even inside an animation block.
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool inAnimationBlock();
    // Whether animations are shown at all (off: the blocks apply at once, completions still
    // come on the next turn of the loop).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // Used by View's setters and its presentation values.
    enum class Property { Center, Bounds, Alpha, Transform };
    static void viewWillChange(View& view, Property property);
    static double progress(const View& view, Property property);
};

}  // namespace pf
