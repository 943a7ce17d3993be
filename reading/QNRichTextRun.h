#pragma once

#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/text/AttributedString.h"
#include "platform/ui/Responder.h"
#include "platform/graphics/Geometry.h"

class QNRichTextRun;
using QNRichTextRunPtr = std::shared_ptr<QNRichTextRun>;

// A decorated part of a rich text: a link, a phone number or an inline emoticon. The run is
// stored in the attributed string under kQNRichTextRunSelfAttributedName, which is how the
// view finds it again in the laid-out glyphs. A run is a responder: the view passes touches
// on to the run last touched, where they end.
class QNRichTextRun : public pf::Responder {
public:
    static constexpr const char* kQNRichTextRunSelfAttributedName = "kQNRichTextRunSelfAttributedName";

    std::string text;     // the characters the run stands for (an emoticon: its key)
    std::shared_ptr<pf::Font> font;  // the font of the string it was found in
    pf::TextRange range;  // where it lay when it was found, in UTF-16 units
    bool drawSelf = false;

    bool isDrawSelf() const { return drawSelf; }

    // Marks the range with this run and takes the string's font.
    virtual void decorateToAttributedString(pf::AttributedString& string, pf::TextRange range);
    // Draws the run's own content into `rect`. The context is in text coordinates: origin at
    // the bottom left of the text, y growing upwards.
    virtual void drawRunWithRect(cairo_t* cr, const pf::Rect& rect);

    // The run stored at `index` of a string, if any.
    static QNRichTextRunPtr runAt(const pf::AttributedString& string, std::size_t index);

    QNRichTextRun() = default;

protected:
    // Finds every match of `pattern` in the string and makes a decorated run of type R for it.
    template <class R>
    static std::vector<QNRichTextRunPtr> runsMatching(pf::AttributedString& string, const char* pattern);
};
