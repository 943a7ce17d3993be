#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

// The draft of a topic that is on its way to the server. Both composers restore the draft keys
// when they open; were the keys to describe the topic being sent, a composer opened meanwhile
// would show it again after it was published, and its 发表 would publish it a second time. So
// while the topic travels its draft is held aside: the send takes the draft keys out of the user
// defaults and writes the form under a key of its own that no composer reads, so that a client
// ended before the answer (closed, killed) loses nothing. The answer decides: a published topic
// leaves nothing behind; a refused one gets its draft back into the keys, or, when another
// composer has put a draft there meanwhile, stays aside. What stays aside (refused, or left
// without an answer by an earlier run of the client) returns into the keys when a composer
// opens with no draft of its own, the oldest first.
//
// A draft is a JSON object from each draft key to its value; null stands for a key left out.
class HeldDraft {
public:
    explicit HeldDraft(std::vector<std::string> keys);
    HeldDraft(const HeldDraft&) = delete;
    HeldDraft& operator=(const HeldDraft&) = delete;

    // The composer opens: a draft kept aside comes back into the keys when they hold no draft.
    void bringBack();
    // The topic goes out with the form's draft `sent`: the keys leave the user defaults and the
    // draft waits under the held key.
    void begin(pf::Json sent);
    bool active() const { return active_; }
    // The form asks to keep its draft while the topic travels: it replaces the held one.
    void keepForm(pf::Json form);
    // The user dropped the draft meanwhile: nothing comes back, whatever the answer.
    void discard();
    // The answer. Published: the keys are removed, unless another composer wrote a draft there
    // meanwhile (a stored empty form is no draft). Refused: the held draft goes back into the
    // keys, or aside when another draft is there.
    void finish(bool published);

    // Writes a draft into the user defaults (null removes its key).
    static void write(const pf::Json& values);
    // The user-defaults key the held drafts live under.
    static constexpr const char* kStoreKey = "heldTopicDrafts";

private:
    bool showsADraft(const pf::Json& also) const;

    std::vector<std::string> keys_;
    std::optional<pf::Json> held_;
    std::int64_t id_ = 0;
    bool active_ = false;
};
