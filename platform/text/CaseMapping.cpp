#include "platform/text/CaseMapping.h"

#include <unicode/ustring.h>

#include "platform/foundation/LateLibraries.h"
#include "platform/foundation/SharedLibrary.h"
#include "platform/text/Utf16.h"

#define PF_CASE_NAME_OF(name) #name
#define PF_CASE_NAME(name) PF_CASE_NAME_OF(name)

namespace pf {
namespace {

struct CaseFunctions {
    decltype(&::u_strToUpper) toUpper = nullptr;
};

// ICU is opened on first use, as for the other text services; the i18n library's handle also
// finds the common library's functions.
const CaseFunctions* caseFunctions()
{
    const auto& icu = openLibraryOnce<CaseFunctions>(kIcuI18nLibrary, [](SharedLibrary& library, CaseFunctions& f) {
        return library.bind(f.toUpper, PF_CASE_NAME(u_strToUpper));
    });
    return icu.functions;
}

}  // namespace

std::string uppercased(std::string_view utf8)
{
    const CaseFunctions* icu = caseFunctions();
    if (!icu) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    const std::u16string units = utf16::fromUtf8(utf8);
    // Full case mapping can lengthen a text (each unit into at most three); one retry with the
    // length ICU asks for covers any case.
    std::u16string upper(units.size() * 3 + 1, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = icu->toUpper(upper.data(), static_cast<int32_t>(upper.size()), units.data(),
                                            static_cast<int32_t>(units.size()), "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            upper.assign(static_cast<std::size_t>(length) + 1, u'\0');
            continue;
        }
        if (U_FAILURE(status))
            break;
        upper.resize(static_cast<std::size_t>(length));
        return utf16::toUtf8(upper);
    }
    return std::string(utf8);
}

}  // namespace pf
