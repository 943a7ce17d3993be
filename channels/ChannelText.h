#pragma once

#include <memory>
#include <string>

#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

// What the channel screens write with: their texts in the reader's language, the word the
// settings use for a channel, and their plain labels.
namespace channels {

inline std::string text(const char* chinese) { return YTLocalizable::localized(chinese); }

// A text shown on its own, without the blank its language sets for joining other words.
inline std::string alone(const char* chinese) { return YTLocalizable::alone(chinese); }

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
