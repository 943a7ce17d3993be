/*
 * Builds the scanner overlay once at creation: a centred square rim holding a sweeping line and
 * four corner images, with a hint label below it. A draw pass darkens everything outside the rim
 * and strokes its edge. The sweep reschedules itself from each animation's completion for as long
 * as the box and the line exist and the box is in a window.
 */
#include "web/BoxView.h"

#include <cairo.h>

#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<BoxView> BoxView::create(const pf::Rect& frame)
{
    std::shared_ptr<BoxView> box(new BoxView(frame));
    box->build();
    return box;
}

void BoxView::build()
{
    setBackgroundColor(pf::Color::clear());
    const double W = bounds().width(), H = bounds().height();
    // The rim is centred: in a 320 x 480 box it starts at (50, 130) and spans 220 x 220.
    rimView = pf::View::create({(W - kSide) * 0.5, (H - kSide) * 0.5, kSide, kSide});
    addSubview(rimView);
    const pf::Rect rim = rimView->frame();
    auto image = [&](const char* name, const pf::Rect& frame) {
        auto view = pf::ImageView::create(frame);
        view->setImage(pf::Image::named(name));
        rimView->addSubview(view);
        return view;
    };
    scanLine = image("scan_Animate", {0, 0, rim.width(), 10});
    // The corner marks are 15 points square, placed at -1 or at width - 14 so they overlap the
    // rim's edges by a point.
    image("Common_Boox_1", {-1, -1, 15, 15});
    image("Common_Boox_2", {rim.width() - 14, 0, 15, 15});
    image("Common_Boox_3", {-1, rim.height() - 14, 15, 15});
    image("Common_Boox_4", {rim.width() - 14, rim.height() - 14, 15, 15});
    hintLabel = pf::Label::create();
    // The hint spans the full width 15 points below the rim; for a rim at y 130 that is 130 + 220
    // + 15 = 365.
    hintLabel->setFrame({0, rim.y() + rim.height() + 15, W, 14});
    hintLabel->setText("将二维码放入框内，即可自动扫描");
    hintLabel->setFont(pf::Font::systemFontOfSize(12));
    hintLabel->setTextColor(pf::Color::white());
    hintLabel->setTextAlignment(pf::TextAlignment::Center);
    hintLabel->setBackgroundColor(pf::Color::clear());
    addSubview(hintLabel);
    scanAnimate(scanLine);
}

void BoxView::scanAnimate(const std::shared_ptr<pf::ImageView>& line)
{
    // Weak captures let the box and the line be freed while an animation is pending; the
    // completion then ends the loop.
    std::weak_ptr<BoxView> weak = self<BoxView>();
    std::weak_ptr<pf::ImageView> weakLine = line;
    const pf::Rect rim = rimView->frame();
    pf::Animation::animateWithDuration(
        2.0, 0, pf::AnimationOptions{},
        [weakLine, rim] {
            if (auto l = weakLine.lock())
                l->setFrame({0, rim.height() - 10, rim.width(), 10});
        },
        [weak, weakLine, rim](bool) {
            auto box = weak.lock();
            auto l = weakLine.lock();
            if (!box || !l || !box->window())
                return;
            // The line snaps back to the top before the next two-second sweep, so it always moves
            // downwards.
            l->setFrame({0, 0, rim.width(), 10});
            box->scanAnimate(l);
        });
}

void BoxView::draw(cairo_t* cr, const pf::Rect&)
{
    const pf::Rect r = rimView->frame();
    const double W = bounds().width(), H = bounds().height();
    cairo_save(cr);
    // Four non-overlapping bands around the rim, above, left, below and right; clipping to them
    // keeps the dark paint off the window.
    cairo_rectangle(cr, 0, 0, W, r.y());
    cairo_rectangle(cr, 0, r.y(), r.x(), r.height());
    cairo_rectangle(cr, 0, r.y() + r.height(), W, H - (r.y() + r.height()));
    cairo_rectangle(cr, r.x() + r.width(), r.y(), W - (r.x() + r.width()), r.height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 0.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3);
    // The clip is still set when the 3-point border is stroked, so only the half of the line
    // outside the rim shows.
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_stroke(cr);
    cairo_restore(cr);
}
