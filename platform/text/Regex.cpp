#include "platform/text/Regex.h"

#include "platform/text/IcuLibrary.h"

#include <mutex>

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
    // Compiled once; each search works on a clone of it, which shares the compiled pattern and
    // holds its own matching state, so one expression serves several threads.
    const IcuFunctions* icu = nullptr;
    URegularExpression* pattern = nullptr;
    // A long text is searched again and again as it is (measured, then drawn): the last long
    // text searched and its matches are kept.
    std::mutex lastLock;
    std::u16string lastText;
    std::vector<RegexMatch> lastMatches;

    ~Impl()
    {
        if (pattern)
            icu->uregex_close(pattern);
    }

    // A matcher over `text` (which must outlive it), bounded in time; null when ICU fails.
    URegularExpression* matcher(std::u16string_view text) const
    {
        UErrorCode status = U_ZERO_ERROR;
        URegularExpression* m = icu->uregex_clone(pattern, &status);
        if (U_FAILURE(status) || !m)
            return nullptr;
        icu->uregex_setText(m, text.data(), static_cast<int32_t>(text.size()), &status);
        icu->uregex_setTimeLimit(m, kSearchTimeLimit, &status);
        if (U_FAILURE(status)) {
            icu->uregex_close(m);
            return nullptr;
        }
        return m;
    }
};

Regex::Regex(std::string pattern, std::unique_ptr<Impl> impl) : pattern_(std::move(pattern)), impl_(std::move(impl)) {}

Regex::~Regex() = default;

std::shared_ptr<const Regex> Regex::compile(std::string_view pattern, unsigned options)
{
    const IcuFunctions* icu = loadIcu();
    if (!icu)
        return nullptr;
    std::u16string units = utf16::fromUtf8(pattern);
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* compiled =
        icu->uregex_open(units.data(), static_cast<int32_t>(units.size()), flags, &parseError, &status);
    if (U_FAILURE(status) || !compiled) {
        if (compiled)
            icu->uregex_close(compiled);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->icu = icu;
    impl->pattern = compiled;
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
    URegularExpression* matcher = impl_->matcher(text);
    if (!matcher)
        return out;
    const IcuFunctions& icu = *impl_->icu;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groupCount = icu.uregex_groupCount(matcher, &status);
    status = U_ZERO_ERROR;
    while (icu.uregex_findNext(matcher, &status) && U_SUCCESS(status)) {
        RegexMatch m;
        for (int32_t g = 0; g <= groupCount; ++g) {
            int32_t start = icu.uregex_start(matcher, g, &status);
            int32_t end = icu.uregex_end(matcher, g, &status);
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
    icu.uregex_close(matcher);
    return out;
}

std::vector<RegexMatch> Regex::matches(std::string_view utf8) const
{
    return matches(std::u16string_view(utf16::fromUtf8(utf8)));
}

bool Regex::hasMatch(std::u16string_view text) const
{
    URegularExpression* matcher = impl_->matcher(text);
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = impl_->icu->uregex_findNext(matcher, &status) && U_SUCCESS(status);
    impl_->icu->uregex_close(matcher);
    return found;
}

bool Regex::hasMatch(std::string_view utf8) const
{
    return hasMatch(std::u16string_view(utf16::fromUtf8(utf8)));
}

}  // namespace pf
