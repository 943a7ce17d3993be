#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Json.h"

namespace pf {

struct Notification {
    std::string name;
    // The object that posted it, compared by identity only (never dereferenced here).
    const void* sender = nullptr;
    Json userInfo;
};

// Delivers named notifications to observers, synchronously, in the order the observers were
// added. Main thread only.
//
// Every observation belongs to an owner held by weak pointer (a screen, a view): while the
// handler runs the owner is kept alive, and once the owner is gone its observations are
// dropped and never called again, so no notification reaches a destroyed screen. Handlers may
// add and remove observations (their own included) while a post is under way: a removed
// observation is not called any more, one added during a post sees the next post.
class NotificationCenter {
public:
    using ObservationId = std::uint64_t;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes `name` from `sender` (nullptr: from any sender) on behalf of `owner`.
    ObservationId addObserver(std::weak_ptr<const void> owner, std::string name, const void* sender,
                              Handler handler);
    // The same, handing the handler the live owner, so it need not capture a raw `this`.
    template <class T>
    ObservationId observe(const std::shared_ptr<T>& owner, std::string name, const void* sender,
                          std::type_identity_t<std::function<void(T& owner, const Notification&)>> handler)
    {
        std::weak_ptr<T> weak = owner;
        return addObserver(std::weak_ptr<const void>(owner), std::move(name), sender,
                           [weak, h = std::move(handler)](const Notification& n) {
                               if (auto strong = weak.lock())
                                   h(*strong, n);
                           });
    }

    void removeObservation(ObservationId id);
    // Every observation of `owner` (for `name` only, when given).
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const std::string& name, const void* sender = nullptr, Json userInfo = nullptr);
    void post(const Notification& notification);

    // Live observations (for tests and leak checks); drops those whose owner is gone.
    std::size_t observationCount();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct Entry;
    void prune();
    std::vector<std::shared_ptr<Entry>> entries_;
    ObservationId nextId_ = 1;
};

}  // namespace pf
