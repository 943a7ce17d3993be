#pragma once

#include <string>
#include <string_view>

namespace pf {

// A text in capitals by Unicode's full case mapping, in no particular language: "ſ" becomes
// "S", "ß" becomes "SS", "ﬀ" becomes "FF". Where ICU cannot be had, only ASCII letters change.
std::string uppercased(std::string_view utf8);

}  // namespace pf
