/*
 * Holds named reset functions in one function-local static list, in the order first registered,
 * and runs them on demand from the newest back; registering a name again swaps its function in
 * place, keeping its old position.
 */
#include "platform/foundation/ProcessState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pf {

namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> all;
    return all;
}

}  // namespace

void ProcessState::onReset(const std::string& name, std::function<void()> reset)
{
    for (auto& entry : entries())
        if (entry.name == name) {
            entry.reset = std::move(reset);
            return;
        }
    entries().push_back({name, std::move(reset)});
}

void ProcessState::resetAll()
{
    resetAllBut({});
}

void ProcessState::resetAllBut(std::initializer_list<std::string_view> kept)
{
    // A reset may touch state that registers itself anew: walk a copy.
    auto all = entries();
    // With A registered before B, B's reset runs first; empty functions and names in `kept` are
    // skipped.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->reset && std::find(kept.begin(), kept.end(), it->name) == kept.end())
            it->reset();
}

}  // namespace pf
