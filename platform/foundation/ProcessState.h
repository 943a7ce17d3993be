#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pf {

// Everything that lives for the whole process (singletons, shown-once flags, caches, the
// language) says here how it goes back to a fresh start, where it is first made. Tests call
// `resetAll()` once and get a fresh process without starting one; nothing else calls it.
class ProcessState {
public:
    // Registers `reset` under `name`; registering a name again replaces its reset.
    static void onReset(const std::string& name, std::function<void()> reset);
    // Runs every registered reset, the latest registered first (later state may stand on
    // earlier state). Resets stay registered.
    static void resetAll();
    // The same, leaving the state named in `kept` as it is: a fuzz target keeps what no input
    // can change (pictures of the bundle) warm from one run to the next.
    static void resetAllBut(std::initializer_list<std::string_view> kept);
};

}  // namespace pf
