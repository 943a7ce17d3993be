// Rich-text runs (links, emoticon keys, phone numbers) found in any text another user writes:
// every run lies inside the string it was found in and is stored there at its place.
#include <cmath>
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/graphics/Font.h"
#include "platform/text/AttributedString.h"
#include "reading/QNRichTextRun.h"
#include "reading/QNRichTextRunEmoji.h"
#include "reading/QNRichTextRunTelephone.h"
#include "reading/QNRichTextRunURL.h"
#include "reading/QNRichTextView.h"

namespace {

void checkRuns(const pf::AttributedString& string, const std::vector<QNRichTextRunPtr>& runs)
{
    for (const auto& run : runs) {
        if (!run || run->range.end() > string.length())
            std::abort();
        if (run->range.length > 0 && QNRichTextRun::runAt(string, run->range.location) != run)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t kinds = input.byte();
    const std::string text(input.rest());
    static const auto font = pf::Font::systemFontOfSize(15);

    {
        pf::AttributedString string(text);
        checkRuns(string, QNRichTextRunURL::runsForAttributedString(string));
        checkRuns(string, QNRichTextRunTelephone::runsForAttributedString(string));
        checkRuns(string, QNRichTextRunEmoji::runsForAttributedString(string));
    }
    {
        auto string = QNRichTextView::createAttributedStringWithText(text, font, 4);
        // Links and phone numbers keep the places they were found at, before emoticon keys
        // shrink the string: only survival is asked of the whole.
        QNRichTextView::createTextRunsWithAttString(string, kinds & 7);
    }
    // Measuring lays the whole text out: kept to texts of a post's size.
    if (text.size() <= 4096) {
        const auto rect = QNRichTextView::boundingRectWithSize({300, 10000}, font, text, 4);
        if (!std::isfinite(rect.width()) || !std::isfinite(rect.height()) || rect.width() < 0 || rect.height() < 0)
            std::abort();
    }
    return 0;
}
