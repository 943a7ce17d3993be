/*
 * Turns an ArchiveValue graph into the archive file form and back. Writing walks the graph with
 * encodeValue, which escapes map keys and adds $record and $real marker objects, then wraps the
 * result with the version and key. Reading parses with a depth bound, checks version and key, and
 * walks back with decodeValue, which looks up record decoders in a mutex-guarded registry filled
 * by registerClass. Each decode classifies a failure as damage or as a sound but unusable archive,
 * and unarchive moves only damaged files aside. fromJson and toJson convert plain reply JSON with
 * no markers or escaping.
 */
#include "platform/foundation/KeyedArchive.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"

namespace pf {

// ---- the file form ----
//
// {"archive":1,"key":<archive key>,"root":<value>} where a value is written as
//   null, true/false, an integer, a floating number (always with a point or an exponent, so
//   it reads back as floating), a text, an array (list),
//   an object (map) whose keys that begin with "$" are written with one more "$",
//   {"$record":<class name>,"fields":<map>} (record),
//   {"$real":"nan"|"inf"|"-inf"} (a floating number JSON cannot spell).
// Keys of maps never begin with a single "$", so the two marker objects cannot be confused
// with a map.

namespace {

// Written as "archive" on encode; any other value on decode makes the file Unusable rather than
// Damaged.
constexpr int kVersion = 1;
// Bounds graph nesting in encodeValue, decodeValue and fromJsonAt; a record's fields sit at the
// record's own level.
constexpr int kMaxDepth = 256;

// The registry and its mutex are function-local statics, built on first use, so registerClass
// works even when called from another file's static initialization.
std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, KeyedArchive::Decoder>& registry()
{
    static std::map<std::string, KeyedArchive::Decoder> r;
    return r;
}

// Adds one "$" to any key starting with "$": "$id" is written "$$id" and "$$x" becomes "$$$x".
// decodeMap strips exactly one, so every key survives and no map key looks like a marker.
std::string escapeKey(const std::string& key)
{
    return !key.empty() && key[0] == '$' ? "$" + key : key;
}

std::optional<Json> encodeValue(const ArchiveValue& value, int depth);

// Entries are encoded one level below the map; a nullopt from any entry discards the whole map,
// and with it the whole archive.
std::optional<Json> encodeMap(const ArchiveValue::Map& map, int depth)
{
    Json out = Json::object();
    for (const auto& [k, v] : map) {
        auto e = encodeValue(v, depth + 1);
        if (!e)
            return std::nullopt;
        out[escapeKey(k)] = std::move(*e);
    }
    return out;
}

std::optional<Json> encodeValue(const ArchiveValue& value, int depth)
{
    // Past the depth limit the graph is refused as a whole instead of being cut short.
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (value.type()) {
    case ArchiveValue::Type::Null: return Json(nullptr);
    case ArchiveValue::Type::Bool: return Json(*value.asBool());
    case ArchiveValue::Type::Integer: return Json(*value.asInteger());
    case ArchiveValue::Type::Real: {
        double d = *value.asReal();
        // NaN and the infinities have no JSON spelling, so they go out as $real marker objects.
        if (std::isnan(d))
            return Json{{"$real", "nan"}};
        if (std::isinf(d))
            return Json{{"$real", d > 0 ? "inf" : "-inf"}};
        return Json(d);
    }
    case ArchiveValue::Type::Text: return Json(*value.asText());
    case ArchiveValue::Type::List: {
        Json out = Json::array();
        for (const auto& item : *value.asList()) {
            auto e = encodeValue(item, depth + 1);
            if (!e)
                return std::nullopt;
            out.push_back(std::move(*e));
        }
        return out;
    }
    case ArchiveValue::Type::Map: return encodeMap(*value.asMap(), depth);
    case ArchiveValue::Type::Record: {
        auto record = value.asRecord();
        if (!record)
            return Json(nullptr);
        ArchiveValue::Map fields;
        // The record writes its own fields, which are encoded at the record's level like a map and
        // paired with the class name that decodeValue uses to find the decoder.
        record->encode(fields);
        auto encoded = encodeMap(fields, depth);
        if (!encoded)
            return std::nullopt;
        return Json{{"$record", record->archiveClassName()}, {"fields", std::move(*encoded)}};
    }
    }
    return std::nullopt;
}

// Why a file did not decode. A sound archive that this reader cannot use (another key, a
// record class without a decoder) is left where it is; only damage is moved aside.
enum class Failure { None, Damaged, Unusable };

std::optional<ArchiveValue> decodeValue(const Json& json, int depth, Failure& failure);

// Inverse of escapeKey: a plain key is kept and "$$x" becomes "$x". A key with a single leading
// "$", such as "$record" or "$" alone, is a marker out of place, so the map is refused and failure
// is left as it was.
std::optional<ArchiveValue::Map> decodeMap(const Json& json, int depth, Failure& failure)
{
    ArchiveValue::Map map;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key.empty() || key[0] != '$') {
            auto v = decodeValue(it.value(), depth + 1, failure);
            if (!v)
                return std::nullopt;
            map.emplace(key, std::move(*v));
        } else if (key.size() > 1 && key[1] == '$') {
            auto v = decodeValue(it.value(), depth + 1, failure);
            if (!v)
                return std::nullopt;
            map.emplace(key.substr(1), std::move(*v));
        } else {
            return std::nullopt;  // a marker where a map was expected
        }
    }
    return map;
}

// failure changes here only for a record class without a decoder; every other nullopt keeps what
// the caller set, which decodeArchive sets to Damaged.
std::optional<ArchiveValue> decodeValue(const Json& json, int depth, Failure& failure)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    // Scalars go through ArchiveValue::fromJson, which keeps integer, floating and boolean kinds
    // apart; an unsigned number above INT64_MAX comes back floating.
    case Json::value_t::string: return ArchiveValue::fromJson(json);
    case Json::value_t::array: {
        ArchiveValue::List list;
        list.reserve(json.size());
        for (const auto& item : json) {
            auto v = decodeValue(item, depth + 1, failure);
            if (!v)
                return std::nullopt;
            list.push_back(std::move(*v));
        }
        return ArchiveValue(std::move(list));
    }
    case Json::value_t::object: {
        if (auto record = json.find("$record"); record != json.end()) {
            auto fieldsJson = json.find("fields");
            // A record object must hold exactly a string $record and an object fields; an extra
            // key or a wrong type counts as damage.
            if (!record->is_string() || fieldsJson == json.end() || !fieldsJson->is_object() || json.size() != 2)
                return std::nullopt;
            auto fields = decodeMap(*fieldsJson, depth, failure);
            if (!fields)
                return std::nullopt;
            // The decoder is copied out under the lock and called after it is released, so a
            // decoder may itself call registerClass without deadlocking on the non-recursive
            // mutex.
            KeyedArchive::Decoder decoder;
            {
                std::lock_guard lock(registryMutex());
                auto it = registry().find(record->get<std::string>());
                if (it != registry().end())
                    decoder = it->second;
            }
            if (!decoder) {
                Log::error("archive holds a record of class %s, which has no decoder", record->get<std::string>().c_str());
                // Marked Unusable: the file is sound but this reader lacks the class, so unarchive
                // leaves it in place.
                failure = Failure::Unusable;
                return std::nullopt;
            }
            ArchiveValue::Record made;
            // A decoder that throws is treated like one that returns nullptr: the fields are
            // refused and failure stays Damaged.
            try {
                made = decoder(*fields);
            } catch (...) {
                made = nullptr;
            }
            if (!made)
                return std::nullopt;
            return ArchiveValue(std::move(made));
        }
        if (auto real = json.find("$real"); real != json.end()) {
            // Only a lone $real key holding "nan", "inf" or "-inf" is accepted; anything else
            // under $real is damage.
            if (json.size() != 1 || !real->is_string())
                return std::nullopt;
            const auto& s = real->get_ref<const std::string&>();
            if (s == "nan")
                return ArchiveValue(std::numeric_limits<double>::quiet_NaN());
            if (s == "inf")
                return ArchiveValue(std::numeric_limits<double>::infinity());
            if (s == "-inf")
                return ArchiveValue(-std::numeric_limits<double>::infinity());
            return std::nullopt;
        }
        auto map = decodeMap(json, depth, failure);
        if (!map)
            return std::nullopt;
        return ArchiveValue(std::move(*map));
    }
    default: return std::nullopt;  // binary, discarded
    }
}

Json toJsonValue(const ArchiveValue& value);

// Keys are copied without escaping, because plain JSON carries no markers to avoid.
Json mapToJson(const ArchiveValue::Map& map)
{
    Json out = Json::object();
    for (const auto& [k, v] : map)
        out[k] = toJsonValue(v);
    return out;
}

// Unlike encodeValue, this has no depth check and no markers. Non-finite numbers become null, and
// a record becomes its fields map with its class name dropped, so the result cannot be decoded
// back into records.
Json toJsonValue(const ArchiveValue& value)
{
    switch (value.type()) {
    case ArchiveValue::Type::Null: return nullptr;
    case ArchiveValue::Type::Bool: return *value.asBool();
    case ArchiveValue::Type::Integer: return *value.asInteger();
    case ArchiveValue::Type::Real: {
        double d = *value.asReal();
        return std::isfinite(d) ? Json(d) : Json(nullptr);
    }
    case ArchiveValue::Type::Text: return *value.asText();
    case ArchiveValue::Type::List: {
        Json out = Json::array();
        for (const auto& item : *value.asList())
            out.push_back(toJsonValue(item));
        return out;
    }
    case ArchiveValue::Type::Map: return mapToJson(*value.asMap());
    case ArchiveValue::Type::Record: {
        auto record = value.asRecord();
        if (!record)
            return nullptr;
        ArchiveValue::Map fields;
        record->encode(fields);
        return mapToJson(fields);
    }
    }
    return nullptr;
}

}  // namespace

// ---- ArchiveValue ----

ArchiveValue::ArchiveValue(Record v)
{
    // An empty Record leaves v_ as nullptr_t, so the value's type is Null rather than a Record
    // holding nothing.
    if (v)
        v_ = std::move(v);
}

ArchiveValue::Record ArchiveValue::asRecord() const
{
    if (auto p = std::get_if<Record>(&v_))
        return *p;
    return nullptr;
}

// Map uses std::less<>, so the string_view key is looked up without building a std::string.
const ArchiveValue* ArchiveValue::find(std::string_view key) const
{
    const Map* map = asMap();
    if (!map)
        return nullptr;
    auto it = map->find(key);
    return it == map->end() ? nullptr : &it->second;
}

namespace {

// Replies come from outside: a graph nested deeper than an archive may hold stops there
// instead of recursing without bound, and the caller learns of it.
ArchiveValue fromJsonAt(const Json& json, int depth, bool& tooDeep)
{
    // A level past the limit becomes null and sets tooDeep while its siblings are still converted.
    // fromJson thus yields the graph with deep parts nulled, while archiveJson can refuse it.
    if (depth > kMaxDepth) {
        tooDeep = true;
        return ArchiveValue();
    }
    switch (json.type()) {
    case Json::value_t::boolean: return ArchiveValue(json.get<bool>());
    case Json::value_t::number_integer: return ArchiveValue(static_cast<long long>(json.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        auto u = json.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return ArchiveValue(static_cast<long long>(u));
        // Above INT64_MAX the value becomes a double and may round: 18446744073709551615 reads as
        // 1.8446744073709552e19.
        return ArchiveValue(static_cast<double>(u));
    }
    case Json::value_t::number_float: return ArchiveValue(json.get<double>());
    case Json::value_t::string: return ArchiveValue(json.get<std::string>());
    case Json::value_t::array: {
        ArchiveValue::List list;
        list.reserve(json.size());
        for (const auto& item : json)
            list.push_back(fromJsonAt(item, depth + 1, tooDeep));
        return ArchiveValue(std::move(list));
    }
    case Json::value_t::object: {
        ArchiveValue::Map map;
        for (auto it = json.begin(); it != json.end(); ++it)
            map.emplace(it.key(), fromJsonAt(it.value(), depth + 1, tooDeep));
        return ArchiveValue(std::move(map));
    }
    // Null, binary and discarded values all become Null.
    default: return ArchiveValue();
    }
}

}  // namespace

ArchiveValue ArchiveValue::fromJson(const Json& json)
{
    // tooDeep is discarded here; only archiveJson acts on it.
    bool tooDeep = false;
    return fromJsonAt(json, 0, tooDeep);
}

Json ArchiveValue::toJson() const
{
    return toJsonValue(*this);
}

bool ArchiveValue::operator==(const ArchiveValue& other) const
{
    // Records compare by class name and encoded fields, so two distinct objects with equal fields
    // are equal, and the same pointer short-circuits. Other types compare the variant, where
    // doubles use ==, so a NaN Real equals nothing, not even itself. Lists and maps compare member
    // by member through this operator.
    if (type() != other.type())
        return false;
    if (type() == Type::Record) {
        auto a = asRecord(), b = other.asRecord();
        if (a == b)
            return true;
        if (a->archiveClassName() != b->archiveClassName())
            return false;
        Map fa, fb;
        a->encode(fa);
        b->encode(fb);
        return fa == fb;
    }
    return v_ == other.v_;
}

// ---- KeyedArchive ----

void KeyedArchive::registerClass(const std::string& className, Decoder decoder)
{
    std::lock_guard lock(registryMutex());
    // A later registration under the same class name replaces the earlier decoder.
    registry()[className] = std::move(decoder);
}

std::optional<std::string> KeyedArchive::encode(std::string_view key, const ArchiveValue& root)
{
    try {
        // The graph is encoded before any document is built, so a graph too deep for the form
        // returns nullopt here.
        auto encoded = encodeValue(root, 0);
        if (!encoded)
            return std::nullopt;
        Json doc = Json::object();
        doc["archive"] = kVersion;
        doc["key"] = std::string(key);
        doc["root"] = std::move(*encoded);
        // Texts that are not UTF-8 cannot be written as JSON: refuse rather than alter them.
        return doc.dump();
    } catch (const std::exception& e) {
        // Reached when dump throws on a text that is not UTF-8, or when any other step throws; the
        // failure is logged and nothing is returned.
        Log::warning("cannot encode an archive: %s", e.what());
        return std::nullopt;
    }
}

namespace {

std::optional<ArchiveValue> decodeArchive(std::string_view bytes, std::string_view key, Failure& failure)
{
    // Damage unless shown otherwise.
    failure = Failure::Damaged;
    try {
        // A record takes two levels of the form (the marker and its fields), the document one.
        auto doc = json::parse(bytes, 2 * (kMaxDepth + 1) + 1);
        // Unparsable text, text nested past the limit, and a document that is not an object all
        // count as damage.
        if (!doc || !doc->is_object())
            return std::nullopt;
        auto version = doc->find("archive");
        auto storedKey = doc->find("key");
        auto root = doc->find("root");
        if (version == doc->end() || !version->is_number_integer() || storedKey == doc->end() ||
            !storedKey->is_string() || root == doc->end())
            return std::nullopt;
        // Another version of the form (a later build wrote it) or another key: sound, not ours.
        if (version->get<std::int64_t>() != kVersion || storedKey->get_ref<const std::string&>() != key) {
            failure = Failure::Unusable;
            return std::nullopt;
        }
        // decodeValue may mark the failure Unusable (a missing decoder); any other nullopt leaves
        // it Damaged.
        auto value = decodeValue(*root, 0, failure);
        if (value)
            failure = Failure::None;
        return value;
    } catch (const std::exception& e) {
        // After an exception, failure keeps what it held: Damaged, unless decodeValue had already
        // marked it Unusable.
        Log::warning("cannot decode an archive: %s", e.what());
        return std::nullopt;
    }
}

}  // namespace

std::optional<ArchiveValue> KeyedArchive::decode(std::string_view bytes, std::string_view key)
{
    // Only absence is reported; which kind of failure happened is dropped, and no file is moved.
    Failure failure;
    return decodeArchive(bytes, key, failure);
}

bool KeyedArchive::archive(const std::string& path, std::string_view key, const ArchiveValue& root)
{
    auto bytes = encode(key, root);
    if (!bytes)
        return false;
    // False from encode or from the atomic write means nothing new was stored.
    return file::write(path, *bytes, file::Write::Atomic);
}

std::optional<ArchiveValue> KeyedArchive::unarchive(const std::string& path, std::string_view key)
{
    file::removeWriteLeftovers(path);
    auto bytes = file::read(path);
    // A file that cannot be read returns here before decoding, so it is never classed as damaged
    // or moved aside.
    if (!bytes)
        return std::nullopt;
    Failure failure;
    auto value = decodeArchive(*bytes, key, failure);
    // Only Damaged files are moved; Unusable ones (another key, version or missing decoder) stay
    // in place for a reader that can use them.
    if (failure == Failure::Damaged) {
        // Kept aside rather than left for the next write to replace: whatever it held may
        // still be wanted.
        auto aside = file::keepAside(path);
        Log::warning("archive %s is damaged or of another shape; read as absent, kept as %s", path.c_str(),
                     aside ? aside->c_str() : "(could not move it)");
    }
    return value;
}

bool KeyedArchive::archiveJson(const std::string& path, std::string_view key, const Json& root)
{
    bool tooDeep = false;
    // Unlike fromJson, a reply nested past the limit is refused outright rather than archived with
    // its deep parts turned to null.
    ArchiveValue graph = fromJsonAt(root, 0, tooDeep);
    return !tooDeep && archive(path, key, graph);
}

std::optional<Json> KeyedArchive::unarchiveJson(const std::string& path, std::string_view key)
{
    // Records in the archive come back as plain maps and non-finite numbers as null, as toJson
    // writes them.
    auto value = unarchive(path, key);
    if (!value)
        return std::nullopt;
    return value->toJson();
}

}  // namespace pf
