#pragma once

#include <functional>

namespace pf::http {

// The HTTP library is opened by an HttpClient's worker before its first transfer. A program
// whose first screen needs no reply (the desktop window) holds that back until the screen is up,
// so that opening the library and the two dozen it pulls in does not compete with the first
// frame; requests made meanwhile wait for the release, or for kLibraryHoldSeconds when none
// comes.
void holdLibraryLoading();
void releaseLibraryLoading();
// Whether the opening is held back now.
bool libraryLoadingHeld();
inline constexpr double kLibraryHoldSeconds = 10;

// Tests only: `step` runs on a client's worker before each element of a JSON reply it parses,
// with whether the client still wants the reply (false once it is going away). It lets a test
// hold a parse half-way and see what the worker does next. Empty: none.
using ParseStep = std::function<void(const std::function<bool()>& stillWanted)>;
void setParseStep(ParseStep step);

}  // namespace pf::http
