/*
 * Keeps the program's one shared text and passes each new text on to an optional host callback.
 * The shared board is created once, never freed, and its text is cleared on a process reset.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/foundation/ProcessState.h"

namespace pf {
namespace {

std::function<void(const std::string&)>& host()
{
    static std::function<void(const std::string&)> h;
    return h;
}

}  // namespace

Pasteboard& Pasteboard::general()
{
    static Pasteboard* board = [] {
        auto* b = new Pasteboard();
        ProcessState::onReset("Pasteboard", [b] { b->string_.clear(); });
        return b;
    }();
    return *board;
}

void Pasteboard::setString(const std::string& text)
{
    string_ = text;
    // With no host set, the text stays only in memory.
    if (host())
        host()(text);
}

void Pasteboard::setHost(std::function<void(const std::string&)> h)
{
    host() = std::move(h);
}

}  // namespace pf
