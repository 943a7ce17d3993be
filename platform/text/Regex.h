#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf16.h"

namespace pf {

// One match: the whole match and each capture group; a group that took no part in the match
// has `matched` false and an empty range.
struct RegexMatch {
    TextRange range;
    struct Group {
        TextRange range;
        bool matched = false;
    };
    std::vector<Group> groups;  // groups[0] is the whole match
};

// A compiled regular expression (ICU syntax) that reports UTF-16 ranges. Immutable once
// compiled, so one instance serves every caller.
class Regex {
public:
    enum Option : unsigned { None = 0, CaseInsensitive = 1 };

    // nullptr when the pattern does not compile.
    static std::shared_ptr<const Regex> compile(std::string_view pattern, unsigned options = None);

    // All non-overlapping matches, left to right.
    std::vector<RegexMatch> matches(std::u16string_view text) const;
    std::vector<RegexMatch> matches(std::string_view utf8) const;
    bool hasMatch(std::u16string_view text) const;
    bool hasMatch(std::string_view utf8) const;

    const std::string& pattern() const { return pattern_; }

    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

private:
    struct Impl;
    explicit Regex(std::string pattern, std::unique_ptr<Impl> impl);
    std::vector<RegexMatch> search(std::u16string_view text) const;
    std::string pattern_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
