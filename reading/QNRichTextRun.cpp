/*
 * Gives rich-text runs their shared behaviour. A run marks its range of an attributed string with
 * itself under kQNRichTextRunSelfAttributedName, runAt reads that mark back at an index, and
 * runsMatching creates one run of a given subclass for each regex match.
 */
#include "reading/QNRichTextRun.h"

#include "platform/text/Regex.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"

void QNRichTextRun::decorateToAttributedString(pf::AttributedString& string, pf::TextRange range)
{
    auto self = std::static_pointer_cast<QNRichTextRun>(shared_from_this());
    string.setCustom(kQNRichTextRunSelfAttributedName, std::static_pointer_cast<void>(self), range);
    // A string without a font is drawn in the client's default font.
    const auto& found = string.attributesAt(0).font;
    // The font is read at index 0 of the whole string, not at the run's own range.
    font = found ? found : pf::Font::systemFontOfSize(17);
}

void QNRichTextRun::drawRunWithRect(cairo_t*, const pf::Rect&) {}

QNRichTextRunPtr QNRichTextRun::runAt(const pf::AttributedString& string, std::size_t index)
{
    return std::static_pointer_cast<QNRichTextRun>(string.custom(kQNRichTextRunSelfAttributedName, index));
}

template <class R>
std::vector<QNRichTextRunPtr> QNRichTextRun::runsMatching(pf::AttributedString& string, const char* pattern)
{
    // Compiled once: the pattern is a constant of the run class.
    static const auto regex = pf::Regex::compile(pattern, pf::Regex::CaseInsensitive);
    std::vector<QNRichTextRunPtr> runs;
    if (!regex)
        return runs;
    for (const auto& match : regex->matches(std::u16string_view(string.units()))) {
        auto run = std::make_shared<R>();
        run->range = match.range;
        run->text = pf::utf16::toUtf8(pf::utf16::substring(string.units(), match.range));
        run->drawSelf = false;
        run->decorateToAttributedString(string, match.range);
        runs.push_back(run);
    }
    return runs;
}

// The template is defined in this file, so each run type that uses it is instantiated here.
template std::vector<QNRichTextRunPtr> QNRichTextRun::runsMatching<QNRichTextRunURL>(pf::AttributedString&, const char*);
template std::vector<QNRichTextRunPtr> QNRichTextRun::runsMatching<QNRichTextRunTelephone>(pf::AttributedString&,
                                                                                          const char*);
