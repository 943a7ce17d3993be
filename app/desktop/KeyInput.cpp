/*
 * Feeds desktop text and keys to the phone keyboard: text waits in queued_ until flush types it in
 * one call, and commit and keyPressed flush before acting, so earlier text lands first.
 */
#include "app/desktop/KeyInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

std::shared_ptr<pf::Responder> KeyInput::target()
{
    // Only a responder that brings up the phone's keyboard takes typing: a list row made
    // first responder for its menu does not.
    auto responder = pf::Responder::currentFirstResponder();
    return responder && responder->needsKeyboard() ? responder : nullptr;
}

std::optional<pf::Rect> KeyInput::targetRect()
{
    auto view = std::dynamic_pointer_cast<pf::View>(target());
    if (!view || !view->window())
        return std::nullopt;
    return view->convertRectToView(view->bounds(), nullptr);
}

bool KeyInput::commit(const std::string& text)
{
    const bool taken = queue(text);
    flush();
    return taken;
}

bool KeyInput::queue(const std::string& text)
{
    // Text is queued only while a responder takes typing; empty text is ignored.
    if (!target() || text.empty())
        return false;
    queued_ += text;
    return true;
}

bool KeyInput::flush()
{
    if (queued_.empty())
        return false;
    // Moving out leaves queued_ in an unspecified state, hence the explicit clear.
    const std::string text = std::move(queued_);
    queued_.clear();
    pf::Keyboard::shared().type(text);
    return true;
}

bool KeyInput::keyPressed(Key key, bool withShortcutModifier)
{
    flush();
    // Queued text is typed even when the key itself is then refused.
    if (!target() || withShortcutModifier || key == Key::Other)
        return false;
    if (key == Key::Backspace)
        pf::Keyboard::shared().deleteBackward();
    else
        pf::Keyboard::shared().pressReturn();
    return true;
}
