#pragma once

#include <optional>
#include <string>

namespace pf {

// An address found in text that the client hands to the desktop to open outside itself: only
// http, https and ftp addresses (a bare "www." address gets "http://"), with every character
// that is not plainly part of an address percent-encoded, so that what reaches the opener is
// one address and nothing else. None for anything else.
std::optional<std::string> outsideWebAddress(const std::string& text);

}  // namespace pf
