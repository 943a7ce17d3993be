#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// The JSON text of a map, indented one member per line, as the web pages are answered; none
// (after logging) when it cannot be written, such as a text that is not UTF-8.
std::optional<std::string> JsonString(const pf::Json& map);
