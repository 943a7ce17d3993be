#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace pf {
class NavigationController;
class ViewController;
class Window;
}  // namespace pf

// What every fuzz target shares. A target is one file fuzz/<Name>Fuzz.cpp defining
// LLVMFuzzerTestOneInput, with its seeds in fuzz/corpus/<Name>/; the build finds it by its name.
namespace pf::fuzz {

// Once per process: a fresh home folder under the system's temporary folder (removed at exit),
// the run loop on a manual clock, and the log silenced (damaged input is logged at every try,
// which would drown the fuzzer's own output and slow it down).
void prepare();

// From now on a throw that the run loop or the toolkit stops (pf::runGuarded) ends the process:
// its line goes to standard error, then the process aborts. The guard keeps a user's client
// going past a handler that throws; here that handler is a finding like any crash, which the
// silenced log would otherwise hide. Every libFuzzer program installs it at its start
// (LLVMFuzzerInitialize, defined with this), the replay program in its main.
void abortOnGuardedThrow();

// The client's screens in the registry (after a process reset too), as the program installs them.
void installScreens();

// Between runs: what is due within the next minute runs (an overlay's fade, a late reply's
// time-out), then the process goes back to a fresh start, but for what no input can change
// (the bundle's pictures, decoded once rather than at every run). Left waiting, timers and what
// they hold would pile up from run to run.
void resetProcess();

// The home folder prepare() made.
const std::string& home();

inline std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The items of a paged server reply's "list" in the input; none when the input is no such reply.
Json replyList(const std::uint8_t* data, std::size_t size);

// A server on 127.0.0.1, started at the first call, that answers every request with the reply
// last given to setReply (labelled as the community server labels its replies); its address
// with a trailing "/". For targets that feed a reply to a screen through its own request.
std::string replyServer();
void setReply(std::string body);
// The whole answer as sent, status line and head included, for targets of the head itself.
void setRawReply(std::string response);

// Every request of the request layer answered by `body`, straight from its reply source on the
// run loop's next turn, with no server and no socket; pictures ask an address no transfer can
// take, so they fail at once.
void answerRequestsWith(std::string body);
// Runs what the replies started until nothing is left: each reply may send the next request.
void settleRequests();

// Where a target shows the screen it drives, and whether that screen is still up when the
// replies come. A reply is answered as soon as it is asked, but it waits in the run loop's queue
// until the loop runs; leaving runs no loop (nothing is animated), so what the screen asked before
// it left is answered after it has gone, as when the user goes back while a reply is on its way.
class Stage {
public:
    enum class Leave { Stays, Popped, Dismissed };

    // One control byte picks both a target's sender and how its screen leaves: the sender is
    // `choice % senders` and the leaving `choice / senders % 3`, so the seeds made before the
    // leaving existed (their first byte below `senders`) still drive a screen that stays.
    static Leave leaveFor(std::uint8_t choice, std::size_t senders);

    explicit Stage(Leave leave) : leave_(leave) {}
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Shows `screen` in a key window, 320 × 568: the root of a navigation controller when it
    // stays, pushed over a root screen when it is to be popped, presented in a navigation
    // controller of its own when it is to be dismissed.
    void show(const std::shared_ptr<ViewController>& screen);
    // Pops or dismisses the screen shown (nothing when it stays); the caller then lets go of
    // it, so that only what its replies hold keeps it.
    void leave();
    bool leaves() const { return leave_ != Leave::Stays; }

private:
    Leave leave_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<NavigationController> stack_;
};

// Splits input into pieces: a reader that hands out a few control bytes before the rest, so one
// input can pick a mode and still carry a payload.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // The next byte, 0 once the input is used up.
    std::uint8_t byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }
    std::uint32_t number(std::uint32_t below)
    {
        std::uint32_t v = std::uint32_t(byte()) << 8 | byte();
        return below == 0 ? 0 : v % below;
    }
    // Up to the next `separator` byte (consumed) or the end.
    std::string_view piece(char separator = '\0')
    {
        std::size_t n = 0;
        while (n < size_ && data_[n] != static_cast<std::uint8_t>(separator))
            ++n;
        std::string_view out = bytes(data_, n);
        std::size_t used = n < size_ ? n + 1 : n;
        data_ += used;
        size_ -= used;
        return out;
    }
    std::string_view rest()
    {
        std::string_view out = bytes(data_, size_);
        data_ += size_;
        size_ = 0;
        return out;
    }
    std::size_t left() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace pf::fuzz
