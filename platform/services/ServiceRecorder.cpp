/*
 * Records each service call twice: the full entry goes into a bounded in-memory list, and a masked
 * copy is appended as one JSON line to a file under the home folder. record masks the members its
 * caller names. recordMasked then masks every member with a credential-like name at any depth,
 * stamps both copies with the main loop's time, trims the list and writes the line.
 */
#include "platform/services/ServiceRecorder.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

ServiceRecorder::ServiceRecorder(std::string name) : name_(std::move(name)) {}

std::string ServiceRecorder::filePath() const
{
    return file::join(file::join(Home::root(), "Library/Services"), name_ + ".jsonl");
}

std::string ServiceRecorder::mask(const Json& value)
{
    if (value.is_string())
        return "<secret: " + std::to_string(value.get_ref<const std::string&>().size()) + " chars>";
    return "<secret>";
}

bool ServiceRecorder::isCredentialName(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // After lowercasing, the short names must match exactly while the words match as endings. So
    // "appKey" and "access_token" count, but "keyboard" and "akey2" do not.
    for (std::string_view whole : {"ak", "sk", "sn", "sign", "signature"})
        if (lower == whole)
            return true;
    for (std::string_view word : {"key", "secret", "token", "password"})
        if (lower.size() >= word.size() && lower.compare(lower.size() - word.size(), word.size(), word) == 0)
            return true;
    return false;
}

namespace {

bool recorderIsMask(const Json& value)
{
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    // A string starting "<secret" and ending ">" is taken as a mark already made, so masking twice
    // does not turn "<secret: 4 chars>" into "<secret: 17 chars>".
    return text.rfind("<secret", 0) == 0 && text.back() == '>';
}

// Masks, in place, every credential member of `value` and of what it holds (a mark already
// there stays as it is).
void recorderMaskCredentials(Json& value)
{
    if (value.is_array()) {
        for (auto& item : value)
            recorderMaskCredentials(item);
        return;
    }
    if (!value.is_object())
        return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // A null credential stays null in the file. A member that is not a credential is walked
        // into, which is how nested objects and arrays get masked.
        if (ServiceRecorder::isCredentialName(it.key()) && !it->is_null() && !recorderIsMask(*it))
            *it = ServiceRecorder::mask(*it);
        else
            recorderMaskCredentials(*it);
    }
}

}  // namespace

std::vector<Json> ServiceRecorder::entries(std::string_view call) const
{
    std::vector<Json> out;
    for (const auto& e : entries_) {
        const Json* c = json::find(e, "call");
        if (c && c->is_string() && c->get_ref<const std::string&>() == call)
            out.push_back(e);
    }
    return out;
}

void ServiceRecorder::record(Json entry, std::initializer_list<std::string_view> secretMembers)
{
    // A value that is not an object is wrapped as {"value": ...} so that "time" can be added to
    // it.
    if (!entry.is_object())
        entry = Json{{"value", std::move(entry)}};
    Json onDisk = entry;
    for (auto member : secretMembers) {
        auto it = onDisk.find(std::string(member));
        if (it != onDisk.end() && !it->is_null())
            *it = mask(*it);
    }
    recordMasked(std::move(entry), std::move(onDisk));
}

void ServiceRecorder::recordMasked(Json entry, Json onDisk)
{
    recorderMaskCredentials(onDisk);
    double now = RunLoop::main().now();
    entry["time"] = now;
    onDisk["time"] = now;
    if (entries_.size() >= kKeptEntries)
        entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(entries_.size() - kKeptEntries + 1));
    entries_.push_back(std::move(entry));
    // The file is a convenience for people; a home that cannot be written loses only it.
    std::string path = filePath();
    std::string folder = path.substr(0, path.rfind('/'));
    // If the folder cannot be created or the file cannot be opened, the in-memory entry is still
    // kept.
    if (!file::createFolders(folder))
        return;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out)
        out << onDisk.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace pf
