#pragma once

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace pf {

// The one Pango context all plain text is laid out with: 72 dpi, so one Pango unit of size is
// one point, and no hinting, so sizes do not depend on the scale a frame is drawn at.
PangoContext* sharedPangoContext();
// A fresh layout on the shared context (the caller unrefs it).
PangoLayout* newPangoLayout();

}  // namespace pf
