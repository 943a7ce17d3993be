#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Json.h"

namespace pf {

class ArchiveCodable;

// A value of an archived object graph: null, a boolean, an integer, a floating number, a
// text, a list, a map with text keys, or a record that encodes itself. Integers, floating
// numbers and booleans stay apart through a write and a read.
class ArchiveValue {
public:
    using List = std::vector<ArchiveValue>;
    using Map = std::map<std::string, ArchiveValue, std::less<>>;
    using Record = std::shared_ptr<ArchiveCodable>;
    enum class Type { Null, Bool, Integer, Real, Text, List, Map, Record };

    ArchiveValue() = default;
    ArchiveValue(std::nullptr_t) {}
    ArchiveValue(bool v) : v_(v) {}
    ArchiveValue(int v) : v_(std::int64_t(v)) {}
    ArchiveValue(long v) : v_(std::int64_t(v)) {}
    ArchiveValue(long long v) : v_(std::int64_t(v)) {}
    ArchiveValue(double v) : v_(v) {}
    ArchiveValue(const char* v) : v_(std::string(v ? v : "")) {}
    ArchiveValue(std::string v) : v_(std::move(v)) {}
    ArchiveValue(std::string_view v) : v_(std::string(v)) {}
    ArchiveValue(List v) : v_(std::move(v)) {}
    ArchiveValue(Map v) : v_(std::move(v)) {}
    ArchiveValue(Record v);

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    // Each gives nullptr when the value is of another type.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asText() const { return std::get_if<std::string>(&v_); }
    const List* asList() const { return std::get_if<List>(&v_); }
    const Map* asMap() const { return std::get_if<Map>(&v_); }
    Record asRecord() const;
    // The record as T, or nullptr when this is not a record of that type.
    template <class T>
    std::shared_ptr<T> as() const { return std::dynamic_pointer_cast<T>(asRecord()); }

    // The member `key` of a map; nullptr when missing or when this is not a map.
    const ArchiveValue* find(std::string_view key) const;

    // A JSON value as a graph: objects become maps, arrays lists, and numbers keep their kind
    // (an unsigned number past the 64-bit signed range becomes a floating number). Levels
    // nested deeper than an archive holds (256) read as null.
    static ArchiveValue fromJson(const Json& json);
    // The graph as JSON; a record becomes the map it encodes to. Non-finite numbers become null.
    Json toJson() const;

    bool operator==(const ArchiveValue& other) const;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, List, Map, Record> v_;
};

// A record that archives itself: it writes its fields into a map and names its class, under
// which a decoder is registered with KeyedArchive::registerClass.
class ArchiveCodable {
public:
    virtual ~ArchiveCodable() = default;
    virtual std::string archiveClassName() const = 0;
    virtual void encode(ArchiveValue::Map& into) const = 0;
};

// Writes one object graph under one archive key to a file and reads it back. The file is our
// own versioned JSON form, {"archive":1,"key":...,"root":...}, written atomically, so a reader
// sees the old archive or the new one, never half of one. Nothing here throws: a missing,
// damaged or wrong-shape file reads as absent, and a damaged one is moved aside (see
// file::keepAside) so that the next write cannot destroy what it held. A sound archive this
// reader cannot use (another key, another version of the form, a record class without a
// decoder) also reads as absent but stays where it is.
class KeyedArchive {
public:
    // Builds a record from its encoded fields; nullptr refuses them (the archive reads as
    // absent).
    using Decoder = std::function<ArchiveValue::Record(const ArchiveValue::Map& fields)>;
    static void registerClass(const std::string& className, Decoder decoder);

    // False when the graph cannot be encoded or the file cannot be written.
    static bool archive(const std::string& path, std::string_view key, const ArchiveValue& root);
    static std::optional<ArchiveValue> unarchive(const std::string& path, std::string_view key);

    // JSON documents (replies) as graphs.
    static bool archiveJson(const std::string& path, std::string_view key, const Json& root);
    static std::optional<Json> unarchiveJson(const std::string& path, std::string_view key);

    // The archive as file contents, and back (what archive/unarchive write and read).
    static std::optional<std::string> encode(std::string_view key, const ArchiveValue& root);
    static std::optional<ArchiveValue> decode(std::string_view bytes, std::string_view key);
};

}  // namespace pf
