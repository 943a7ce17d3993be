#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Button.h"

namespace pf {
class Label;
}

// A title of the home tab's title bar: the button's own title stays invisible and an inner
// rounded label, inset by `gapEdgeInsets`, shows it; the container colours that label.
class NaviButton : public pf::Button {
public:
    static std::shared_ptr<NaviButton> create(const pf::Rect& frame);

    std::shared_ptr<pf::Label> lab;
    pf::EdgeInsets gapEdgeInsets;

    void layoutSubviews() override;

protected:
    explicit NaviButton(const pf::Rect& frame);
};
