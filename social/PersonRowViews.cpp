/*
 * Makes the fixed-frame pieces of the person row. The avatar frame is derived from the ring's
 * rect, so moving the ring moves the avatar with it.
 */
#include "social/PersonRowViews.h"

#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
constexpr pf::Rect kRing{7, 6, 54, 54};
}

std::shared_ptr<pf::ImageView> PersonRowViews::makeHeadBg()
{
    auto ring = pf::ImageView::create(kRing);
    ring->setBackgroundColor(pf::Color::white());
    // Radius 27 is half of 54, so the ring is a full circle.
    ring->setCornerRadius(27);
    ring->setBorderWidth(1);
    ring->setBorderColor(pf::Color::rgb255(227, 227, 227));
    ring->setClipsToBounds(true);
    return ring;
}

pf::Rect PersonRowViews::headFrame()
{
    // Centres 50 x 50 in the ring: 7 + (54 - 50) / 2 = 9 and 6 + 2 = 8, giving (9, 8, 50, 50).
    return {kRing.x() + (kRing.width() - 50) / 2, kRing.y() + (kRing.height() - 50) / 2, 50, 50};
}

std::shared_ptr<pf::Label> PersonRowViews::makeNameLabel()
{
    auto label = pf::Label::create({75, 15, 150, 16});
    label->setFont(pf::Font::systemFontOfSize(15));
    label->setTextColor(pf::Color::black());
    return label;
}

std::shared_ptr<pf::Label> PersonRowViews::makeMsgLabel()
{
    auto label = pf::Label::create({75, 42, 237, 14});
    label->setFont(pf::Font::systemFontOfSize(13));
    label->setTextColor(pf::Color::rgb255(152, 153, 154));
    return label;
}
