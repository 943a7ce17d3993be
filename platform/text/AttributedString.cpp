/*
 * Keeps text as UTF-16 units with one shared pointer to immutable attributes per unit, so a
 * stretch of equal styling is one object shared by neighbouring units. The styling setters go
 * through modify, which copies each distinct old object once, applies the change, and gives that
 * copy to every unit in the range that shared the old object. Runs are found by comparing
 * pointers, not contents. Replacing characters splices the text and the attribute vector together
 * so they keep the same length, and equality compares contents but skips pairs of objects it has
 * just compared.
 */
#include "platform/text/AttributedString.h"

#include <algorithm>
#include <unordered_map>

namespace pf {

namespace {

// One shared empty object answers past-the-end queries and supplies the attributes of text
// inserted into an empty string.
const std::shared_ptr<const TextAttributes>& emptyAttributes()
{
    static const auto empty = std::make_shared<const TextAttributes>();
    return empty;
}

// Limits a range to the text: location 10 with length 5 on a 12-unit text gives {10, 2}, and
// location 20 gives {12, 0}.
TextRange clamp(TextRange range, std::size_t length)
{
    std::size_t at = std::min(range.location, length);
    return {at, std::min(range.length, length - at)};
}

}  // namespace

// Every unit starts on one shared copy of the attributes, so the whole text is a single run.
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
    // Walks back while the previous unit holds the same pointer, so equal but separate attribute
    // objects form separate runs.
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
    // A range that starts past the end clamps to nothing, so the loop changes no unit.
    range = clamp(range, text_.size());
    // Units that shared an attribute object keep sharing its changed copy.
    std::unordered_map<const TextAttributes*, std::shared_ptr<const TextAttributes>> changed;
    const TextAttributes* lastOld = nullptr;
    std::shared_ptr<const TextAttributes> lastNew;
    for (std::size_t i = range.location; i < range.end(); ++i) {
        auto& slot = attributes_[i];
        // Neighbours mostly share one object: the one changed last is at hand.
        if (slot.get() == lastOld) {
            slot = lastNew;
            continue;
        }
        lastOld = slot.get();
        // The map covers units that return to an object already changed after another one
        // intervened: objects A, B, A become copies A', B', A'.
        auto found = changed.find(slot.get());
        if (found == changed.end()) {
            // The old object is never changed in place, so units outside the range keep it.
            auto copy = std::make_shared<TextAttributes>(*slot);
            change(*copy);
            found = changed.emplace(slot.get(), std::move(copy)).first;
        }
        slot = found->second;
        lastNew = slot;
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

void AttributedString::removePlaceholder(TextRange range)
{
    modify(range, [](TextAttributes& a) { a.placeholder.reset(); });
}

void AttributedString::setCustom(const std::string& name, std::shared_ptr<void> value, TextRange range)
{
    modify(range, [&](TextAttributes& a) { a.custom[name] = value; });
}

// Past the end this looks in the empty attributes and returns null.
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
    // Erase and insert keep attributes_ the same length as text_, with one entry per UTF-16 unit
    // of the replacement.
    attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(range.location),
                      attributes_.begin() + static_cast<std::ptrdiff_t>(range.end()));
    attributes_.insert(attributes_.begin() + static_cast<std::ptrdiff_t>(range.location), replacement.size(), attributes);
}

void AttributedString::replaceCharacters(const std::vector<TextRange>& ranges, std::string_view utf8)
{
    const std::u16string replacement = utf16::fromUtf8(utf8);
    std::u16string text;
    std::vector<std::shared_ptr<const TextAttributes>> attributes;
    text.reserve(text_.size());
    attributes.reserve(attributes_.size());
    std::size_t copied = 0;
    for (TextRange range : ranges) {
        // Ranges that start before text already copied (overlapping or out of order) or past the
        // end are skipped.
        if (range.location < copied || range.location > text_.size())
            continue;
        range = clamp(range, text_.size());
        text.append(text_, copied, range.location - copied);
        attributes.insert(attributes.end(), attributes_.begin() + static_cast<std::ptrdiff_t>(copied),
                          attributes_.begin() + static_cast<std::ptrdiff_t>(range.location));
        std::shared_ptr<const TextAttributes> taken = emptyAttributes();
        if (range.length > 0)
            taken = attributes_[range.location];
        else if (!attributes.empty())
            taken = attributes.back();
        else if (!attributes_.empty())
            taken = attributes_[0];
        text += replacement;
        attributes.insert(attributes.end(), replacement.size(), taken);
        copied = range.end();
    }
    // The tail after the last replaced range is copied unchanged.
    text.append(text_, copied, std::u16string::npos);
    attributes.insert(attributes.end(), attributes_.begin() + static_cast<std::ptrdiff_t>(copied), attributes_.end());
    text_ = std::move(text);
    attributes_ = std::move(attributes);
}

bool AttributedString::operator==(const AttributedString& other) const
{
    if (text_ != other.text_)
        return false;
    // Attribute objects are shared over long stretches: compare each pair of objects once.
    const TextAttributes* lastA = nullptr;
    const TextAttributes* lastB = nullptr;
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        const TextAttributes* a = attributes_[i].get();
        const TextAttributes* b = other.attributes_[i].get();
        // Only the last differing pair is remembered, so pairs that alternate, such as A then B
        // then A again, are compared each time they recur.
        if (a == b || (a == lastA && b == lastB))
            continue;
        if (!(*a == *b))
            return false;
        lastA = a;
        lastB = b;
    }
    return true;
}

}  // namespace pf
