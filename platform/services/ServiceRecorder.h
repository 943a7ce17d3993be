#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

namespace pf {

// What a stand-in service was asked to do. Each call is kept in memory (tests read it; the
// latest `kKeptEntries`, so a long session does not grow with every call) and appended as one
// JSON line to Library/Services/<name>.jsonl under the home folder, so a person running the
// desktop client can see what would have gone to the outside service.
//
// Keys and secrets handed to a service stay in memory only: in the file their values are
// replaced by a mark that says a value was given and how long it was. Besides the members a
// caller names, every member whose name says it holds a credential (see `isCredentialName`) is
// masked in the file, at any depth, so a service that forgets one still writes none.
class ServiceRecorder {
public:
    static constexpr std::size_t kKeptEntries = 256;

    explicit ServiceRecorder(std::string name);

    // Records `entry` (an object); the members named in `secretMembers` are masked in the file.
    void record(Json entry, std::initializer_list<std::string_view> secretMembers = {});
    // Records `entry` in memory and `onDisk` (its masked form, chosen by the caller) in the file.
    void recordMasked(Json entry, Json onDisk);

    const std::vector<Json>& entries() const { return entries_; }
    // The entries whose "call" is `call`, in order.
    std::vector<Json> entries(std::string_view call) const;
    void clear() { entries_.clear(); }

    const std::string& name() const { return name_; }
    // The JSON-lines file under the current home folder.
    std::string filePath() const;

    // "<secret: 16 chars>" for a text of 16 bytes.
    static std::string mask(const Json& value);
    // Whether a member or parameter of this name holds a credential: the map service's "ak",
    // "sk" and "sn", "sign", "signature", and any name that is or ends in "key", "secret",
    // "token" or "password", whatever its case ("appKey", "appSecret", "access_token").
    static bool isCredentialName(std::string_view name);

private:
    std::string name_;
    std::vector<Json> entries_;
};

}  // namespace pf
