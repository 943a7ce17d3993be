#pragma once

#include <string>
#include <string_view>

namespace pf {

// `text` (UTF-8) without the white space and new lines at both ends, as the system counts them:
// every Unicode space separator (U+0020, U+00A0, U+1680, U+2000-U+200A, U+202F, U+205F,
// U+3000), tab, and every line end (U+000A-U+000D, U+0085, U+2028, U+2029). What lies between
// stays as it is. pf::trim takes the ASCII blanks alone.
std::string trimWhiteSpaceAndNewlines(std::string_view text);

}  // namespace pf
