// The lenient readers of reply dictionaries, and the user defaults file, over any bytes. The
// readers never throw; a defaults file that is a sound document keeps its values and stays where
// it is; one that is not is kept aside before anything is written over it.
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

namespace {

void readEverything(const pf::Json& value, int depth)
{
    pf::json::intValue(value);
    pf::json::int32Value(value);
    pf::json::doubleValue(value);
    pf::json::boolValue(value);
    pf::json::scalarText(value);
    if (depth == 0)
        pf::json::describe(value);
    if (!value.is_structured() || depth > 3)
        return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (value.is_object()) {
            const std::string& key = it.key();
            pf::json::intValue(value, key);
            pf::json::doubleValue(value, key);
            pf::json::boolValue(value, key);
            pf::json::text(value, key);
            pf::json::describe(value, key);
            pf::json::isNull(value, key);
        }
        readEverything(*it, depth + 1);
    }
}

void defaultsFile(std::string_view bytes)
{
    auto& defaults = pf::UserDefaults::standard();
    const std::string path = pf::UserDefaults::filePath();
    const std::string aside = path + ".damaged";
    pf::file::remove(aside);
    if (!pf::file::write(path, bytes))
        return;
    defaults.reload();
    const auto document = pf::json::parse(bytes, pf::json::kMaxDepth + 1);
    const bool sound = document && document->is_object();
    if (sound) {
        for (const auto& [key, value] : document->items()) {
            if (defaults.object(key) != value)
                std::abort();
            defaults.string(key);
            defaults.integer(key);
            defaults.boolean(key);
            defaults.doubleValue(key);
        }
    }
    defaults.setInteger("fuzz.counter", 7);
    if (!defaults.synchronize())
        std::abort();
    // A sound file is written over with its values and the new one; a damaged one is kept.
    if (sound == pf::file::exists(aside))
        std::abort();
    defaults.reload();
    if (defaults.integer("fuzz.counter") != 7)
        std::abort();
    if (sound) {
        for (const auto& [key, value] : document->items()) {
            if (key != "fuzz.counter" && defaults.object(key) != value)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    const std::string_view text = pf::fuzz::bytes(data, size);
    if (auto value = pf::json::parse(text)) {
        if (pf::json::nestingDepth(text, pf::json::kMaxDepth) > pf::json::kMaxDepth)
            std::abort();
        readEverything(*value, 0);
        // What the client writes back out it can read again.
        const std::string again = value->dump(-1, ' ', false, pf::Json::error_handler_t::replace);
        if (!pf::json::parse(again))
            std::abort();
    }
    if (size > 0 && data[0] == '{')
        defaultsFile(text);
    // Any value from a text stands for itself through the lenient readers.
    readEverything(pf::Json(std::string(text)), 0);
    return 0;
}
