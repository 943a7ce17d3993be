#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/text/AttributedString.h"

// A name followed by a red "(new)": the unread mark of contact rows and conversations.
class NewMark {
public:
    static constexpr const char* kMark = "(new)";
    // `name` + "(new)" in `font`, the name in `color` and the mark in red (255, 0, 0).
    static pf::AttributedString markedName(const std::string& name, const std::shared_ptr<pf::Font>& font,
                                           const pf::Color& color);
};
