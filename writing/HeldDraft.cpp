#include "writing/HeldDraft.h"

#include <algorithm>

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

}  // namespace

void HeldDraft::begin()
{
    if (active_)
        return;
    auto& defaults = pf::UserDefaults::standard();
    held_.clear();
    for (const auto& key : keys_) {
        held_.emplace_back(key, defaults.object(key));
        defaults.remove(key);
    }
    defaults.synchronize();
    active_ = true;
    keepForm_ = false;
}

void HeldDraft::discard()
{
    held_.clear();
    keepForm_ = false;
}

void HeldDraft::finish(bool published, const std::function<void()>& writeForm)
{
    if (!active_)
        return;
    active_ = false;
    const bool keepForm = keepForm_;
    auto held = std::move(held_);
    held_.clear();
    keepForm_ = false;
    auto& defaults = pf::UserDefaults::standard();
    const bool writtenMeanwhile = std::any_of(keys_.begin(), keys_.end(), [&](const auto& key) {
        const auto value = defaults.object(key);
        return value && showsSomething(*value);
    });
    if (writtenMeanwhile)
        return;
    if (published) {
        for (const auto& key : keys_)
            defaults.remove(key);
        defaults.synchronize();
        return;
    }
    if (keepForm) {
        if (writeForm)
            writeForm();
        return;
    }
    for (const auto& [key, value] : held)
        if (value)
            defaults.setObject(key, *value);
    defaults.synchronize();
}
