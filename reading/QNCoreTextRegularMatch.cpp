/*
 * Cuts content markup into text, picture, voice and portal-link segments with one alternation
 * regex, and tells the kind of a whole tag with three anchored ones. All of these patterns are
 * built from the portal host, which comes from a process-wide override, then the bundle's
 * portal_host, then a built-in name. Compiled patterns are cached by their text for the life of
 * the process. Matching runs over UTF-16 units, and each piece is converted back to UTF-8 for its
 * segment.
 */
#include "reading/QNCoreTextRegularMatch.h"

#include <map>

#include "platform/foundation/Bundle.h"
#include "platform/text/Regex.h"

namespace {

std::string& hostOverride()
{
    // This function-local static is written by setPortalHost and read by portalHost; empty means
    // there is no override.
    static std::string host;
    return host;
}

// The host is matched literally, dots and all.
std::string quoted(const std::string& text)
{
    std::string out = "\\Q";
    // "\E" inside the text would end the quote early; split it out.
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\\E", from)) != std::string::npos; from = at + 2)
        out += text.substr(from, at - from) + "\\E\\\\E\\Q";
    out += text.substr(from) + "\\E";
    return out;
}

std::string linkPattern()
{
    // The path is 1 to 15 letters or digits, and every pattern is compiled case-insensitive, so
    // the scheme and host match in any case.
    return "http://" + quoted(QNCoreTextRegularMatch::portalHost()) + "/[a-zA-Z0-9]{1,15}";
}

// Patterns compiled once per text: the portal host is fixed for a build, so in practice each
// is compiled once per process.
const pf::Regex* compiled(const std::string& pattern)
{
    // Keyed by pattern text, so a changed host compiles new patterns and keeps the old ones too.
    // Whatever compile returns is stored, null included, and callers test for null.
    static std::map<std::string, std::shared_ptr<const pf::Regex>> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, pf::Regex::compile(pattern, pf::Regex::CaseInsensitive)).first;
    return it->second.get();
}

}  // namespace

std::string QNCoreTextRegularMatch::portalHost()
{
    // The override wins, then a non-empty bundle value, then the built-in name.
    if (!hostOverride().empty())
        return hostOverride();
    if (auto host = pf::Bundle::main().string("portal_host"); host && !host->empty())
        return *host;
    return "s.qinghu.cn";
}

void QNCoreTextRegularMatch::setPortalHost(const std::string& host)
{
    hostOverride() = host;
}

std::optional<QNCoreTextRegularMatch::Segments> QNCoreTextRegularMatch::arrayFromString(
    const std::optional<std::string>& string)
{
    if (!string)
        return std::nullopt;
    // Three groups: a picture tag with a 1 to 15 digit id, a voice tag with an id and a length,
    // and a portal short link.
    const std::string pattern =
        "(\\[img:[0-9]{1,15}\\])|(\\[yy:[0-9]{1,15}:[0-9]{1,15}\\])|(" + linkPattern() + ")";
    Segments segments;
    const pf::Regex* regex = compiled(pattern);
    // Without a regex the content yields no segments at all, not even one text segment.
    if (!regex)
        return segments;
    const std::u16string units = pf::utf16::fromUtf8(*string);
    std::size_t p = 0;
    // Tags number the segments from 0 in order; the stack view uses them to find the view it built
    // for each segment.
    std::int64_t tag = 0;
    auto append = [&](std::string text, std::int64_t kind) {
        auto segment = std::make_shared<QNCoreText>();
        segment->string = std::move(text);
        segment->kind = kind;
        segment->tag = tag++;
        segments.push_back(std::move(segment));
    };
    for (const auto& match : regex->matches(std::u16string_view(units))) {
        const pf::TextRange r = match.range;
        // Text between matches becomes a segment only when it is non-empty: "hi[img:5]" gives text
        // "hi" with tag 0, then a picture with tag 1.
        if (r.location > p)
            append(pf::utf16::toUtf8(pf::utf16::substring(units, {p, r.location - p})), QNCoreText::Text);
        std::string piece = pf::utf16::toUtf8(pf::utf16::substring(units, r));
        // The kind is checked again on the whole piece with the anchored patterns; a piece that
        // matches none of them is marked as text.
        const std::int64_t kind = coreTextKindFromString(piece);
        append(std::move(piece), kind);
        p = r.end();
    }
    // Picks up the text after the last match; an empty content yields an empty list.
    if (p < units.size())
        append(pf::utf16::toUtf8(pf::utf16::substring(units, {p, units.size() - p})), QNCoreText::Text);
    return segments;
}

std::int64_t QNCoreTextRegularMatch::coreTextKindFromString(const std::optional<std::string>& string)
{
    if (!string)
        return QNCoreText::Text;
    const std::string kinds[] = {
        "^\\[img:[0-9]{1,15}\\]$",
        "^\\[yy:[0-9]{1,15}:[0-9]{1,15}\\]$",
        "^" + linkPattern() + "$",
    };
    const std::u16string units = pf::utf16::fromUtf8(*string);
    // Kinds are tried in order, and the index of the first match plus one is returned.
    for (std::size_t i = 0; i < 3; ++i)
        if (const pf::Regex* regex = compiled(kinds[i]); regex && regex->hasMatch(std::u16string_view(units)))
            return static_cast<std::int64_t>(i + 1);
    return QNCoreText::Text;
}

bool QNCoreTextRegularMatch::isExistRegularMatchFromString(const std::optional<std::string>& string,
                                                           const std::optional<std::string>& pattern)
{
    if (!string || !pattern)
        return false;
    // Compiled fresh on every call, not cached, and matched against the UTF-8 text instead of
    // UTF-16 units.
    auto regex = pf::Regex::compile(*pattern, pf::Regex::CaseInsensitive);
    return regex && regex->hasMatch(std::string_view(*string));
}
