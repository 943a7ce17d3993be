#pragma once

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

}  // namespace pf::http
