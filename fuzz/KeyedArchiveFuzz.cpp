// Keyed archives over any bytes: decoding never crashes; what decodes encodes again and decodes
// to the same graph; a file that decodes is never moved aside; a JSON document archived and read
// back is stable from the first round trip on.
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

// A record whose fields are whatever the archive held; a field named "refuse" makes its decoder
// refuse, as a record's decoder does with fields it cannot use.
class FuzzRecord : public pf::ArchiveCodable {
public:
    explicit FuzzRecord(pf::ArchiveValue::Map fields) : fields_(std::move(fields)) {}
    std::string archiveClassName() const override { return "FuzzRecord"; }
    void encode(pf::ArchiveValue::Map& into) const override { into = fields_; }

private:
    pf::ArchiveValue::Map fields_;
};

void registerRecord()
{
    static const bool done = [] {
        pf::KeyedArchive::registerClass("FuzzRecord", [](const pf::ArchiveValue::Map& fields) -> pf::ArchiveValue::Record {
            if (fields.count("refuse"))
                return nullptr;
            return std::make_shared<FuzzRecord>(fields);
        });
        return true;
    }();
    (void)done;
}

void roundTrip(std::string_view bytes, std::string_view key)
{
    const auto value = pf::KeyedArchive::decode(bytes, key);
    if (!value)
        return;
    // Every graph a reader takes, a writer can write (its texts came from JSON, so are UTF-8).
    const auto encoded = pf::KeyedArchive::encode(key, *value);
    if (!encoded)
        std::abort();
    const auto again = pf::KeyedArchive::decode(*encoded, key);
    if (!again || pf::KeyedArchive::encode(key, *again) != encoded)
        std::abort();
    value->toJson();
}

void throughFile(std::string_view bytes, std::string_view key)
{
    const std::string path = pf::Home::documentPath("fuzz.archive");
    pf::file::removeAll(path + ".damaged");
    if (!pf::file::write(path, bytes))
        return;
    const bool sound = pf::KeyedArchive::decode(bytes, key).has_value();
    const auto read = pf::KeyedArchive::unarchive(path, std::string(key));
    if (read.has_value() != sound)
        std::abort();
    // Only damage goes aside: a sound archive stays where it is.
    if (sound && (!pf::file::exists(path) || pf::file::exists(path + ".damaged")))
        std::abort();
    pf::file::remove(path);
}

void document(std::string_view bytes, std::string_view key)
{
    const auto json = pf::json::parse(bytes);
    if (!json)
        return;
    const std::string path = pf::Home::documentPath("fuzz.document");
    if (!pf::KeyedArchive::archiveJson(path, key, *json))
        return;
    const auto first = pf::KeyedArchive::unarchiveJson(path, key);
    if (!first || !pf::KeyedArchive::archiveJson(path, key, *first))
        std::abort();
    const auto second = pf::KeyedArchive::unarchiveJson(path, key);
    if (second != first)
        std::abort();
    pf::file::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    registerRecord();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const std::string key(input.piece());
    const std::string_view bytes = input.rest();
    roundTrip(bytes, key);
    if (mode & 1)
        throughFile(bytes, key);
    if (mode & 2)
        document(bytes, key);
    return 0;
}
