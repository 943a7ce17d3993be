#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

// Readings of reply values that the records (topic, reply, channel) share.
namespace RecordText {

// A text property taken from a reply: a text as it stands, a number or boolean in its text
// form; a missing key, JSON null or a container give none (a container is no text to show).
std::optional<std::string> value(const pf::Json& object, std::string_view key);

// "%ld" of the integer value.
std::string integerText(const pf::Json& object, std::string_view key);

// The friendly time text of a server timestamp under `key`. A missing key, JSON null or a
// value with no number in it gives the empty text: showing the date of 1970 or "(null)" for a
// time the server did not send would be wrong.
std::string friendlyTime(const pf::Json& object, std::string_view key);

// The friendly time text of seconds since 1970.
std::string friendlyTime(std::int64_t secondsSince1970);

// True when the value under `key` carries a timestamp: a number, or a text that starts (after
// blanks and a sign) with a digit.
bool hasTimestamp(const pf::Json& object, std::string_view key);

// A text looked up in the language bundle (the text itself when there is no translation).
std::string localized(const std::string& text);

}  // namespace RecordText
