#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {
class Responder;
}

// The desktop keyboard as the phone's keyboard: text that the input method commits (Chinese
// included) is typed into the first responder; Backspace deletes backward and Return is the
// return key. The host's input method sees every key first, so keys it uses to compose never
// arrive here.
class KeyInput {
public:
    // The keys that mean something on the phone's keyboard; the host maps its key codes.
    enum class Key { Backspace, Return, Other };

    // Text committed by the input method. True when a responder took it.
    bool commit(const std::string& text);
    // The same, typed at `flush`: what the input method commits in one go (keys that queued
    // up while the client was busy) is typed as one text, laid out once. True when a
    // responder takes text.
    bool queue(const std::string& text);
    // Types what was queued; true when there was something. A key and `commit` type it first.
    bool flush();
    bool hasQueued() const { return !queued_.empty(); }
    // A key the input method let through. `withShortcutModifier`: Control, Alt or Super held,
    // which makes a shortcut for the desktop, not a key for the phone. True when taken.
    bool keyPressed(Key key, bool withShortcutModifier);

    // The first responder when it takes typing (the phone's keyboard would be up for it).
    static std::shared_ptr<pf::Responder> target();
    // Where the input method's candidates belong: the first responder's area on the screen
    // (points), or nothing when no view takes text.
    static std::optional<pf::Rect> targetRect();

private:
    std::string queued_;
};
