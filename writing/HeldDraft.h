#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

// The draft of a topic that is on its way to the server. Both composers restore the draft keys
// when they open; were the keys to describe the topic being sent, a composer opened meanwhile
// would show it again after it was published, and its 发表 would publish it a second time. So
// while the topic travels its draft is held here instead of in the user defaults: the send takes
// the stored keys out, a draft the form asks to keep meanwhile waits, and the answer decides:
// a published topic leaves no draft, a failed one gets its draft back.
class HeldDraft {
public:
    explicit HeldDraft(std::vector<std::string> keys)
        : keys_(std::move(keys))
    {
    }

    // The topic goes out: the stored keys leave the user defaults and wait here.
    void begin();
    bool active() const { return active_; }
    // The form asks to keep its draft while the topic travels: written if the send fails.
    void keepForm() { keepForm_ = true; }
    // The user dropped the draft meanwhile: nothing comes back, whatever the answer.
    void discard();
    // The answer. Published: the keys are removed. Failed: the form's draft when it was asked to
    // be kept (`writeForm`), else the keys as the send found them. Either way a draft that another
    // composer wrote meanwhile is newer than this one and stays as it is (a stored empty form is
    // no draft to keep).
    void finish(bool published, const std::function<void()>& writeForm);

private:
    std::vector<std::string> keys_;
    std::vector<std::pair<std::string, std::optional<pf::Json>>> held_;
    bool active_ = false;
    bool keepForm_ = false;
};
