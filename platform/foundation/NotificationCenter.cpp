#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace pf {

struct NotificationCenter::Entry {
    ObservationId id;
    std::weak_ptr<const void> owner;
    const void* ownerAddress;
    std::string name;
    const void* sender;
    Handler handler;
    bool removed = false;
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObservationId NotificationCenter::addObserver(std::weak_ptr<const void> owner, std::string name,
                                                                  const void* sender, Handler handler)
{
    auto strong = owner.lock();
    if (!strong || !handler)
        return 0;
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->owner = std::move(owner);
    entry->ownerAddress = strong.get();
    entry->name = std::move(name);
    entry->sender = sender;
    entry->handler = std::move(handler);
    entries_.push_back(entry);
    return entry->id;
}

void NotificationCenter::removeObservation(ObservationId id)
{
    for (auto& e : entries_)
        if (e->id == id)
            e->removed = true;
    prune();
}

void NotificationCenter::removeObserver(const void* owner)
{
    for (auto& e : entries_)
        if (e->ownerAddress == owner)
            e->removed = true;
    prune();
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    for (auto& e : entries_)
        if (e->ownerAddress == owner && e->name == name)
            e->removed = true;
    prune();
}

void NotificationCenter::post(const std::string& name, const void* sender, Json userInfo)
{
    post(Notification{name, sender, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification)
{
    // A snapshot, so handlers may add or remove observations; the flag tells a removed one.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : entries_)
        if (!e->removed && e->name == notification.name && (!e->sender || e->sender == notification.sender))
            snapshot.push_back(e);
    for (const auto& e : snapshot) {
        if (e->removed)
            continue;
        // The owner stays alive while its handler runs; a gone owner is never called.
        auto owner = e->owner.lock();
        if (!owner) {
            e->removed = true;
            continue;
        }
        Handler handler = e->handler;  // the handler may remove (and so destroy) its entry
        handler(notification);
    }
    prune();
}

std::size_t NotificationCenter::observationCount()
{
    prune();
    return entries_.size();
}

void NotificationCenter::prune()
{
    // Ended observations go only once the list is whole again: what their handlers held may,
    // as it is destroyed, add or remove observations itself.
    std::vector<std::shared_ptr<Entry>> kept, gone;
    kept.reserve(entries_.size());
    for (auto& e : entries_)
        (e->removed || e->owner.expired() ? gone : kept).push_back(std::move(e));
    entries_.swap(kept);
}

}  // namespace pf
