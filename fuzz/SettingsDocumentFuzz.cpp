// The stored settings document of this community, whatever the disk or the server left in it:
// applying it never crashes, and a sound archive is read and stays where it is; only a damaged
// one is moved aside.
#include <cstdlib>

#include "core/QNAppSetting.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const std::string_view bytes = input.rest();
    const std::string name = QNAppSetting::appSettingFileName();
    const std::string path = pf::Home::documentPath(name);
    pf::file::emptyFolder(pf::Home::documents());

    if (mode & 1) {
        // A document as the server sends it, stored the way the client stores it.
        const auto document = pf::json::parse(bytes);
        if (!document || !pf::KeyedArchive::archiveJson(path, name, *document))
            return 0;
    } else if (!pf::file::write(path, bytes)) {
        return 0;
    }
    const bool sound = pf::KeyedArchive::decode(*pf::file::read(path), name).has_value();

    QNAppSetting::sd_json();
    QNAppSetting::standardSetting().updateData();
    QNAppSetting::standardSetting().updateRunData();
    QNAppSetting::sd_isOpenValidateCode();

    if (sound && (!pf::file::exists(path) || pf::file::exists(path + ".damaged")))
        std::abort();
    return 0;
}
