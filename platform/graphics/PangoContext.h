#pragma once

#include <cstdint>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace pf {

// The one Pango context all plain text is laid out with: 72 dpi, so one Pango unit of size is
// one point, and no hinting, so sizes do not depend on the scale a frame is drawn at.
PangoContext* sharedPangoContext();
// A fresh layout on the shared context (the caller unrefs it).
PangoLayout* newPangoLayout();

// Shaping is what text costs; every layout that shapes a text counts itself here, so tests
// can tell that a text kept its layout (a count, never a time).
void countShaping();
std::uint64_t shapingCount();

// Whether a line whose bottom lies at `bottom` fits a box `height` tall. Heights are measured
// as exact figures and then often cut to whole points, so an overhang of less than a point is
// forgiven: a text drawn in the height it was measured at shows every line it measured.
inline bool lineFitsHeight(double bottom, double height)
{
    return bottom < height + 1 - 1e-6;
}

}  // namespace pf
