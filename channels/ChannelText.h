#pragma once

#include <memory>
#include <string>

#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

// What the channel screens write with: their texts in the reader's language, the word the
// settings use for a channel, and their plain labels.
namespace channels {

inline std::string text(const char* chinese) { return YTLocalizable::localized(chinese); }

// A text shown on its own. A language that sets blanks between words gives a text that other
// words join a blank at that end (" fans" after the channel word); on its own it shows none.
inline std::string alone(const char* chinese) { return pf::trim(text(chinese)); }

// "频道" with the default settings.
inline std::string word() { return QNAppSetting::standardSetting().pindaoName(); }

inline std::shared_ptr<pf::Label> label(double fontSize, const pf::Color& color)
{
    auto made = pf::Label::create();
    made->setFont(pf::Font::systemFontOfSize(fontSize));
    made->setTextColor(color);
    return made;
}

}  // namespace channels
