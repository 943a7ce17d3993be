#pragma once

#include <cstddef>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace pf {

// Pango's word-then-character wrapping looks for a word break over the whole rest of a run
// that has none before it falls back to characters, once for every line the run fills: a
// key held down or a long link of 10,000 characters takes hundreds of milliseconds. The same
// lines come cheaply when the run carries break opportunities where those lines end: a zero
// width space before the start of each of its lines. The first one goes a character past the
// end of the run's first line, so the run still starts on a line of its own and Pango itself
// breaks that line by characters, exactly where it would have.
//
// The spaces go into the layout's text only; callers keep their own text and map offsets
// with `toLayout`.
class LongRunBreaks {
public:
    // Looks for runs without a break opportunity that are wider than two lines of the layout
    // (its text, attributes, font, width and word-then-character wrap already set) and gives
    // them their breaks. Nothing changes in a layout without such a run.
    static LongRunBreaks apply(PangoLayout* layout);
    // The same for a layout of the same font, width and wrap as the one `previous` was applied
    // to, whose text was edited: where the text before the edit keeps its lines, their breaks
    // are kept without shaping the text again, and only a long run after them is measured.
    // Typing at the end of a long run costs no measuring of the run.
    static LongRunBreaks apply(PangoLayout* layout, const LongRunBreaks& previous);

    bool empty() const { return inserted_.empty(); }
    // The byte offset in the layout's text of what stood at `byte` of the text before: a
    // character that got a space before it moves past the space.
    std::size_t toLayout(std::size_t byte) const;
    // Where the spaces went: offsets in the text before, ascending, each before its character.
    const std::vector<std::size_t>& inserted() const { return inserted_; }

    static constexpr std::size_t kSpaceBytes = 3;  // U+200B in UTF-8

private:
    // The breaks of `previous` that stay where they were in `text`, or none when its lines may
    // have moved.
    static std::vector<std::size_t> keptBreaks(const char* text, std::size_t bytes, const LongRunBreaks& previous);
    static LongRunBreaks insert(PangoLayout* layout, const char* text, std::size_t bytes,
                                const std::vector<std::size_t>& cuts);

    std::vector<std::size_t> inserted_;
    std::string source_;  // the text the breaks were placed in, before they went in
};

}  // namespace pf
