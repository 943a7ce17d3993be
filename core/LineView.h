#pragma once

#include <memory>

#include "platform/ui/View.h"

// A short light-grey vertical separator between two items of a row.
class LineView : public pf::View {
public:
    static std::shared_ptr<LineView> create(const pf::Rect& frame = {});
    void draw(cairo_t* cr, const pf::Rect& rect) override;

protected:
    explicit LineView(const pf::Rect& frame) : pf::View(frame) {}
};
