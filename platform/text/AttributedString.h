#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf16.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace pf {

struct ParagraphStyle {
    double lineSpacing = 0;            // extra space between two lines
    bool breakAtAnyCharacter = false;  // otherwise lines break between words where they can
    bool operator==(const ParagraphStyle&) const = default;
};

// An inline object that takes the place of one character: the layout reserves its box and
// draws nothing there; whoever owns the placeholder draws into the box.
struct Placeholder {
    double ascent = 0;
    double descent = 0;
    double width = 0;
    bool operator==(const Placeholder&) const = default;
};

// The attributes of one character. Custom attributes carry any object under a name.
struct TextAttributes {
    std::shared_ptr<Font> font;
    std::optional<Color> color;
    std::optional<ParagraphStyle> paragraph;
    std::optional<Placeholder> placeholder;
    std::map<std::string, std::shared_ptr<void>, std::less<>> custom;

    bool operator==(const TextAttributes&) const = default;
};

// Text with attributes over ranges of UTF-16 units. Replacing characters gives the new ones
// the attributes of the first character replaced.
class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::string_view utf8, const TextAttributes& attributes = {});

    std::string string() const { return utf16::toUtf8(text_); }
    const std::u16string& units() const { return text_; }
    std::size_t length() const { return text_.size(); }

    // The attributes of the character at `index` (empty attributes past the end).
    const TextAttributes& attributesAt(std::size_t index) const;
    // The longest range around `index` over which the attributes stay the same object.
    TextRange attributeRunAt(std::size_t index) const;
    // Same attribute object from `index` on: the end of its run.
    std::size_t runEnd(std::size_t index) const;

    void setFont(const std::shared_ptr<Font>& font, TextRange range);
    void setColor(const Color& color, TextRange range);
    void setParagraphStyle(const ParagraphStyle& style, TextRange range);
    void setPlaceholder(const Placeholder& placeholder, TextRange range);
    // The characters of `range` are drawn again instead of keeping a box.
    void removePlaceholder(TextRange range);
    void setCustom(const std::string& name, std::shared_ptr<void> value, TextRange range);
    std::shared_ptr<void> custom(std::string_view name, std::size_t index) const;

    void replaceCharacters(TextRange range, std::string_view utf8);
    // Replaces every range (in text order, none overlapping; ranges past the end are left out)
    // by `utf8`, in one pass over the text, each as replaceCharacters would.
    void replaceCharacters(const std::vector<TextRange>& ranges, std::string_view utf8);

    // Same characters with the same attributes (custom attributes: the same objects).
    bool operator==(const AttributedString& other) const;

private:
    template <class Change>
    void modify(TextRange range, Change change);

    std::u16string text_;
    // One attribute object per unit; neighbours share the object until a change splits them.
    std::vector<std::shared_ptr<const TextAttributes>> attributes_;
};

}  // namespace pf
