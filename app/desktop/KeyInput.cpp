#include "app/desktop/KeyInput.h"

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

std::shared_ptr<pf::Responder> KeyInput::target()
{
    return pf::Responder::currentFirstResponder();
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
    auto responder = target();
    if (!responder || text.empty())
        return false;
    responder->insertText(text);
    return true;
}

bool KeyInput::keyPressed(Key key, bool withShortcutModifier)
{
    auto responder = target();
    if (!responder || withShortcutModifier || key == Key::Other)
        return false;
    if (key == Key::Backspace)
        responder->deleteBackward();
    else
        // The phone's return key types a line break; fields that end editing on return
        // decide that themselves when they see it.
        responder->insertText("\n");
    return true;
}
