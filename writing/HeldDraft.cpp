#include "writing/HeldDraft.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// What a composer would show of a stored value: an empty text or a switch that is off shows
// nothing (the poster writes both texts even when they are empty).
bool showsSomething(const pf::Json& value)
{
    if (value.is_string())
        return !value.get<std::string>().empty();
    if (value.is_boolean())
        return value.get<bool>();
    return !value.is_null();
}

// This run of the client: the ids of its sends, and whether it has looked at what an earlier
// run left on its way.
struct HeldDraftRun {
    std::int64_t lastId = 0;
    bool lookedBack = false;
};

HeldDraftRun& heldDraftRun()
{
    static HeldDraftRun run;
    static const bool resets = [] {
        pf::ProcessState::onReset("HeldDraft.run", [] { run = {}; });
        return true;
    }();
    (void)resets;
    return run;
}

// The held drafts, oldest first: {"values": draft} kept aside, with "sending": id while its topic
// is on its way. Anything else under the key is no draft of ours and is dropped.
pf::Json storedHeldDrafts()
{
    pf::Json entries = pf::Json::array();
    auto stored = pf::UserDefaults::standard().object(HeldDraft::kStoreKey);
    if (!stored || !stored->is_array())
        return entries;
    for (auto& entry : *stored) {
        const pf::Json* values = pf::json::find(entry, "values");
        if (values && values->is_object())
            entries.push_back(std::move(entry));
    }
    return entries;
}

void storeHeldDrafts(const pf::Json& entries)
{
    auto& defaults = pf::UserDefaults::standard();
    if (entries.empty())
        defaults.remove(HeldDraft::kStoreKey);
    else
        defaults.setObject(HeldDraft::kStoreKey, entries);
    defaults.synchronize();
}

// The held drafts as this run sees them. On its first look, a draft still marked as on its way
// belongs to an earlier run that ended before the answer came: whether the server has the topic
// is unknown, so its text is kept aside like a refused one's.
pf::Json heldDraftsOfThisRun()
{
    pf::Json entries = storedHeldDrafts();
    auto& run = heldDraftRun();
    if (run.lookedBack)
        return entries;
    run.lookedBack = true;
    bool leftOnItsWay = false;
    for (auto& entry : entries)
        leftOnItsWay = entry.erase("sending") > 0 || leftOnItsWay;
    if (leftOnItsWay)
        storeHeldDrafts(entries);
    return entries;
}

bool isSend(const pf::Json& entry, std::int64_t id)
{
    const pf::Json* sending = pf::json::find(entry, "sending");
    return sending && sending->is_number_integer() && sending->get<std::int64_t>() == id;
}

}  // namespace

HeldDraft::HeldDraft(std::vector<std::string> keys)
    : keys_(std::move(keys))
{
}

void HeldDraft::write(const pf::Json& values)
{
    auto& defaults = pf::UserDefaults::standard();
    for (const auto& [key, value] : values.items())
        defaults.setObject(key, value);
    defaults.synchronize();
}

bool HeldDraft::showsADraft(const pf::Json& also) const
{
    auto& defaults = pf::UserDefaults::standard();
    auto shows = [&](const std::string& key) {
        const auto value = defaults.object(key);
        return value && showsSomething(*value);
    };
    if (std::any_of(keys_.begin(), keys_.end(), shows))
        return true;
    for (const auto& [key, value] : also.items())
        if (shows(key))
            return true;
    return false;
}

void HeldDraft::bringBack()
{
    pf::Json entries = heldDraftsOfThisRun();
    if (showsADraft(pf::Json::object()))
        return;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->contains("sending"))
            continue;
        const pf::Json values = (*it)["values"];
        // The keys it fills must hold nothing either, or it would mix into another's draft.
        if (showsADraft(values))
            continue;
        write(values);
        entries.erase(it);
        storeHeldDrafts(entries);
        return;
    }
}

void HeldDraft::begin(pf::Json sent)
{
    if (active_)
        return;
    pf::Json entries = heldDraftsOfThisRun();
    auto& defaults = pf::UserDefaults::standard();
    for (const auto& key : keys_)
        defaults.remove(key);
    id_ = ++heldDraftRun().lastId;
    held_ = std::move(sent);
    entries.push_back(pf::Json{{"sending", id_}, {"values", *held_}});
    storeHeldDrafts(entries);
    active_ = true;
}

void HeldDraft::keepForm(pf::Json form)
{
    if (!active_)
        return;
    held_ = std::move(form);
    pf::Json entries = heldDraftsOfThisRun();
    auto own = std::find_if(entries.begin(), entries.end(), [&](const pf::Json& entry) { return isSend(entry, id_); });
    if (own != entries.end())
        (*own)["values"] = *held_;
    else
        entries.push_back(pf::Json{{"sending", id_}, {"values", *held_}});
    storeHeldDrafts(entries);
}

void HeldDraft::discard()
{
    held_.reset();
    if (!active_)
        return;
    pf::Json entries = heldDraftsOfThisRun();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const pf::Json& entry) { return isSend(entry, id_); }),
                  entries.end());
    storeHeldDrafts(entries);
}

void HeldDraft::finish(bool published)
{
    if (!active_)
        return;
    active_ = false;
    auto held = std::move(held_);
    held_.reset();
    pf::Json entries = heldDraftsOfThisRun();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const pf::Json& entry) { return isSend(entry, id_); }),
                  entries.end());
    // A draft another composer wrote while the topic travelled is newer than this one.
    const bool another = showsADraft(pf::Json::object());
    if (published) {
        if (!another) {
            auto& defaults = pf::UserDefaults::standard();
            for (const auto& key : keys_)
                defaults.remove(key);
        }
    } else if (held) {
        if (another)
            entries.push_back(pf::Json{{"values", *held}});
        else
            write(*held);
    }
    storeHeldDrafts(entries);
}
