#include "platform/text/Regex.h"

#include <mutex>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace pf {

namespace {

// A bound on the work of one search, in steps of ICU's matcher (of the order of a
// millisecond each). Patterns with nested repetition, such as the web-address pattern, take
// time quadratic in a long run of letters, and the text comes from other users: without a
// bound, one such post would stall every drawing of it for seconds. Ordinary text never gets
// near the bound; when a search reaches it, the matches found before it stand.
constexpr int32_t kSearchTimeLimit = 50;

}  // namespace

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    // A long text is searched again and again as it is (measured, then drawn): the last long
    // text searched and its matches are kept.
    std::mutex lastLock;
    std::u16string lastText;
    std::vector<RegexMatch> lastMatches;
};

Regex::Regex(std::string pattern, std::unique_ptr<Impl> impl) : pattern_(std::move(pattern)), impl_(std::move(impl)) {}

Regex::~Regex() = default;

std::shared_ptr<const Regex> Regex::compile(std::string_view pattern, unsigned options)
{
    std::u16string units = utf16::fromUtf8(pattern);
    icu::UnicodeString source(units.data(), static_cast<int32_t>(units.size()));
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->pattern = std::move(compiled);
    return std::shared_ptr<const Regex>(new Regex(std::string(pattern), std::move(impl)));
}

std::vector<RegexMatch> Regex::matches(std::u16string_view text) const
{
    constexpr std::size_t kKeptFrom = 256;
    if (text.size() >= kKeptFrom) {
        {
            std::lock_guard<std::mutex> lock(impl_->lastLock);
            if (text == impl_->lastText)
                return impl_->lastMatches;
        }
        std::vector<RegexMatch> found = search(text);
        std::lock_guard<std::mutex> lock(impl_->lastLock);
        impl_->lastText.assign(text);
        impl_->lastMatches = found;
        return found;
    }
    return search(text);
}

std::vector<RegexMatch> Regex::search(std::u16string_view text) const
{
    std::vector<RegexMatch> out;
    icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return out;
    matcher->setTimeLimit(kSearchTimeLimit, status);
    status = U_ZERO_ERROR;
    const int32_t groupCount = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        RegexMatch m;
        for (int32_t g = 0; g <= groupCount; ++g) {
            int32_t start = matcher->start(g, status);
            int32_t end = matcher->end(g, status);
            RegexMatch::Group group;
            if (U_SUCCESS(status) && start >= 0 && end >= start) {
                group.range = {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
                group.matched = true;
            }
            status = U_ZERO_ERROR;
            m.groups.push_back(group);
        }
        m.range = m.groups[0].range;
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<RegexMatch> Regex::matches(std::string_view utf8) const
{
    return matches(std::u16string_view(utf16::fromUtf8(utf8)));
}

bool Regex::hasMatch(std::u16string_view text) const
{
    icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    matcher->setTimeLimit(kSearchTimeLimit, status);
    status = U_ZERO_ERROR;
    return matcher->find(status) && U_SUCCESS(status);
}

bool Regex::hasMatch(std::string_view utf8) const
{
    return hasMatch(std::u16string_view(utf16::fromUtf8(utf8)));
}

}  // namespace pf
