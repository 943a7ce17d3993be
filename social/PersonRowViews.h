#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

namespace pf {
class ImageView;
class Label;
}  // namespace pf

// The person rows of friends and messages (contacts, conversations, people nearby,
// recommendations) share one look: an avatar in a white ring at the left, the name on top and
// a grey line below it.
class PersonRowViews {
public:
    // The white ring at (7, 6, 54, 54), border 1 in (227, 227, 227).
    static std::shared_ptr<pf::ImageView> makeHeadBg();
    // 50 x 50 centred on the ring.
    static pf::Rect headFrame();
    // (75, 15, 150, 16), system font 15, black.
    static std::shared_ptr<pf::Label> makeNameLabel();
    // (75, 42, 237, 14), system font 13, (152, 153, 154).
    static std::shared_ptr<pf::Label> makeMsgLabel();
};
