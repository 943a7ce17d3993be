#include "platform/text/IcuLibrary.h"

#include "platform/foundation/LateLibraries.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedLibrary.h"

#define PF_ICU_NAME_OF(name) #name
#define PF_ICU_NAME(name) PF_ICU_NAME_OF(name)

namespace pf {

const IcuFunctions* loadIcu()
{
    // The i18n library brings the common one with it; its handle finds the functions of both.
    const auto& icu = openLibraryOnce<IcuFunctions>(kIcuI18nLibrary, [](SharedLibrary& library, IcuFunctions& f) {
#define PF_ICU_BIND(name) library.bind(f.name, PF_ICU_NAME(name)) &&
        return PF_ICU_FUNCTIONS(PF_ICU_BIND) true;
#undef PF_ICU_BIND
    });
    static const bool told = icu.functions ||
        (Log::error("text: no ICU (%s); no regular expressions or character clusters", icu.error.c_str()), true);
    (void)told;
    return icu.functions;
}

}  // namespace pf
