/*
 * Times view animations on the run loop's clock using process-wide state. animateWithDuration
 * pushes a block, runs the changes at once, pops it and schedules the completion. View's setters
 * call viewWillChange, which copies the innermost block's timing into a track for that property
 * and records the value on screen as the start. progress turns the clock into a fraction through
 * the track's curve, and ProcessState's reset puts the state back to its defaults.
 */
#include "platform/ui/Animation.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimationState.h"

#include <cmath>
#include <vector>

namespace pf {

namespace {
struct Block {
    std::uint64_t id;
    double start;
    double delay;
    double duration;
    AnimationOptions options;
};

struct AnimationGlobals {
    std::vector<Block> blocks;  // nested animation blocks, innermost last
    std::uint64_t nextBlock = 1;
    int withoutAnimation = 0;
    bool enabled = true;
};

AnimationGlobals& globals()
{
    static AnimationGlobals g;
    // The reset hook is registered once, on the first call.
    static const bool resets = [] {
        pf::ProcessState::onReset("Animation", [] { g = AnimationGlobals{}; });
        return true;
    }();
    (void)resets;
    return g;
}

double applyCurve(AnimationCurve curve, double t)
{
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    // EaseInOut is smoothstep: t 0.25 gives 0.15625.
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}
}  // namespace

void Animation::animateWithDuration(double duration, std::function<void()> animations,
                                    std::function<void(bool)> completion)
{
    animateWithDuration(duration, 0, AnimationOptions{}, std::move(animations), std::move(completion));
}

void Animation::animateWithDuration(double duration, double delay, const AnimationOptions& options,
                                    std::function<void()> animations, std::function<void(bool)> completion)
{
    auto& g = globals();
    // Written negated so that NaN also becomes 0.
    if (!(duration >= 0))
        duration = 0;
    if (!(delay >= 0))
        delay = 0;
    Block block{g.nextBlock++, RunLoop::main().now(), delay, duration, options};
    g.blocks.push_back(block);
    if (animations)
        animations();
    g.blocks.pop_back();
    if (!completion)
        return;
    // A shown repeating animation never ends, so its completion is dropped. With animations off or
    // a zero duration, the completion is scheduled like any other.
    if (options.repeat && g.enabled && duration > 0)
        return;
    double wait = g.enabled ? delay + duration : 0;
    RunLoop::main().schedule(wait, [completion = std::move(completion)] { completion(true); });
}

void Animation::performWithoutAnimation(const std::function<void()>& changes)
{
    auto& g = globals();
    // A counter, so nested calls bring animation back only when the outermost call ends.
    ++g.withoutAnimation;
    if (changes)
        changes();
    --g.withoutAnimation;
}

bool Animation::inAnimationBlock()
{
    auto& g = globals();
    return !g.blocks.empty() && g.withoutAnimation == 0;
}

void Animation::setAnimationsEnabled(bool enabled)
{
    globals().enabled = enabled;
}

bool Animation::areAnimationsEnabled()
{
    return globals().enabled;
}

namespace {
AnimationTrack& trackOf(ViewAnimationState& s, Animation::Property p)
{
    switch (p) {
    case Animation::Property::Center: return s.centerTrack;
    case Animation::Property::Bounds: return s.boundsTrack;
    case Animation::Property::Alpha: return s.alphaTrack;
    default: return s.transformTrack;
    }
}
}  // namespace

void Animation::viewWillChange(View& view, Property property)
{
    auto& g = globals();
    // Only the innermost block counts, and one of zero length changes nothing on screen.
    bool animate = inAnimationBlock() && g.enabled && g.blocks.back().duration > 0;
    if (!animate) {
        // A change made outside an animation shows at once.
        if (view.animation_)
            trackOf(*view.animation_, property).active = false;
        return;
    }
    const Block& block = g.blocks.back();
    if (!view.animation_)
        view.animation_ = std::make_unique<ViewAnimationState>();
    ViewAnimationState& state = *view.animation_;
    AnimationTrack& track = trackOf(state, property);
    // A second change to the same property in the same block keeps the first start value, the one
    // on screen before the block, not an intermediate model value.
    if (track.active && track.block == block.id)
        return;
    // Start from what is on screen now, so a new animation picks up where another one is.
    switch (property) {
    case Property::Center: state.center = view.presentationCenter(); break;
    case Property::Bounds: state.bounds = view.presentationBounds(); break;
    case Property::Alpha: state.alpha = view.presentationAlpha(); break;
    case Property::Transform: state.transform = view.presentationTransform(); break;
    }
    track.active = true;
    track.block = block.id;
    track.start = block.start;
    track.delay = block.delay;
    track.duration = block.duration;
    track.options = block.options;
}

double Animation::progress(const View& view, Property property)
{
    if (!view.animation_)
        return 1;
    const AnimationTrack& s = trackOf(*view.animation_, property);
    if (!s.active)
        return 1;
    // Example: start 10, delay 0.2, duration 0.5 and the clock at 10.45 give elapsed 0.25 and t
    // 0.5, which EaseInOut maps to 0.5. Until the delay is over it answers 0.
    double elapsed = RunLoop::main().now() - s.start - s.delay;
    if (elapsed < 0)
        return 0;
    if (s.duration <= 0)
        return 1;
    double t = elapsed / s.duration;
    if (s.options.repeat) {
        if (s.options.autoreverse) {
            // Autoreverse folds every second run back: t 1.3 gives 0.7, and t 2.4 gives 0.4.
            double phase = std::fmod(t, 2.0);
            t = phase <= 1 ? phase : 2 - phase;
        } else {
            t = std::fmod(t, 1.0);
        }
        return applyCurve(s.options.curve, t);
    }
    // The track stays active past its end; answering 1 shows the final value.
    if (t >= 1)
        return 1;
    return applyCurve(s.options.curve, t);
}

}  // namespace pf
