#include "platform/text/AttributedString.h"

#include <algorithm>
#include <unordered_map>

namespace pf {

namespace {

const std::shared_ptr<const TextAttributes>& emptyAttributes()
{
    static const auto empty = std::make_shared<const TextAttributes>();
    return empty;
}

TextRange clamp(TextRange range, std::size_t length)
{
    std::size_t at = std::min(range.location, length);
    return {at, std::min(range.length, length - at)};
}

}  // namespace

AttributedString::AttributedString(std::string_view utf8, const TextAttributes& attributes)
    : text_(utf16::fromUtf8(utf8)),
      attributes_(text_.size(), std::make_shared<const TextAttributes>(attributes))
{
}

const TextAttributes& AttributedString::attributesAt(std::size_t index) const
{
    if (index >= attributes_.size())
        return *emptyAttributes();
    return *attributes_[index];
}

TextRange AttributedString::attributeRunAt(std::size_t index) const
{
    if (index >= attributes_.size())
        return {index, 0};
    std::size_t start = index;
    while (start > 0 && attributes_[start - 1] == attributes_[index])
        --start;
    return {start, runEnd(index) - start};
}

std::size_t AttributedString::runEnd(std::size_t index) const
{
    if (index >= attributes_.size())
        return attributes_.size();
    std::size_t end = index + 1;
    while (end < attributes_.size() && attributes_[end] == attributes_[index])
        ++end;
    return end;
}

template <class Change>
void AttributedString::modify(TextRange range, Change change)
{
    range = clamp(range, text_.size());
    // Units that shared an attribute object keep sharing its changed copy.
    std::unordered_map<const TextAttributes*, std::shared_ptr<const TextAttributes>> changed;
    for (std::size_t i = range.location; i < range.end(); ++i) {
        auto& slot = attributes_[i];
        auto found = changed.find(slot.get());
        if (found == changed.end()) {
            auto copy = std::make_shared<TextAttributes>(*slot);
            change(*copy);
            found = changed.emplace(slot.get(), std::move(copy)).first;
        }
        slot = found->second;
    }
}

void AttributedString::setFont(const std::shared_ptr<Font>& font, TextRange range)
{
    modify(range, [&](TextAttributes& a) { a.font = font; });
}

void AttributedString::setColor(const Color& color, TextRange range)
{
    modify(range, [&](TextAttributes& a) { a.color = color; });
}

void AttributedString::setParagraphStyle(const ParagraphStyle& style, TextRange range)
{
    modify(range, [&](TextAttributes& a) { a.paragraph = style; });
}

void AttributedString::setPlaceholder(const Placeholder& placeholder, TextRange range)
{
    modify(range, [&](TextAttributes& a) { a.placeholder = placeholder; });
}

void AttributedString::setCustom(const std::string& name, std::shared_ptr<void> value, TextRange range)
{
    modify(range, [&](TextAttributes& a) { a.custom[name] = value; });
}

std::shared_ptr<void> AttributedString::custom(std::string_view name, std::size_t index) const
{
    const auto& custom = attributesAt(index).custom;
    auto it = custom.find(name);
    return it == custom.end() ? nullptr : it->second;
}

void AttributedString::replaceCharacters(TextRange range, std::string_view utf8)
{
    range = clamp(range, text_.size());
    std::u16string replacement = utf16::fromUtf8(utf8);
    // New characters take the attributes of the first one replaced, or of their neighbour when
    // nothing is replaced.
    std::shared_ptr<const TextAttributes> attributes = emptyAttributes();
    if (range.length > 0)
        attributes = attributes_[range.location];
    else if (range.location > 0)
        attributes = attributes_[range.location - 1];
    else if (!attributes_.empty())
        attributes = attributes_[0];
    text_.replace(range.location, range.length, replacement);
    attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(range.location),
                      attributes_.begin() + static_cast<std::ptrdiff_t>(range.end()));
    attributes_.insert(attributes_.begin() + static_cast<std::ptrdiff_t>(range.location), replacement.size(), attributes);
}

}  // namespace pf
