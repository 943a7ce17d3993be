#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The home folder: everything the client keeps lives under it, in
//   Documents/            stores and archives
//   Library/Caches/       caches that may be thrown away
//   Library/Preferences/  user defaults
//   tmp/                  scratch files
// The root comes from setRoot (a program option, a test), else the environment variable
// COMMUNITY_HOME, else $HOME/.community-client. Folders are created on first use, owner-only
// (0700): the stores hold the session of the device.
class Home {
public:
    static void setRoot(const std::string& path);
    static std::string root();
    // Bumped by every setRoot, so singletons that cache files (user defaults) know to re-read.
    static std::uint64_t generation();

    // Folder paths without a trailing separator, except tmp(), which ends with "/".
    static std::string documents();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();

    // `name` inside the documents folder.
    static std::string documentPath(std::string_view name);
};

// Files and folders. None of these throws; failures give false, nullopt or nothing.
namespace file {

enum class Write {
    Atomic,  // a temporary file in the same folder, flushed and synced, then renamed over
    Plain,   // written in place
};

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Size in bytes of a regular file; nullopt when it cannot be read.
std::optional<std::uint64_t> size(const std::string& path);
std::optional<std::string> read(const std::string& path);
// With Write::Atomic, a failure at any step leaves the old file as it was. The first atomic
// write of a path in a process also removes the temporaries of that path that an earlier
// process left behind when it was stopped in the middle of a write.
bool write(const std::string& path, std::string_view bytes, Write mode = Write::Atomic);
// Removes those leftovers now (once per path and process; later calls do nothing). Readers of
// a store at start-up call it, so that a store only read is cleaned as well.
void removeWriteLeftovers(const std::string& path);
// Removes a file or an empty folder; true when nothing is left at the path.
bool remove(const std::string& path);
// Removes a file or a folder with everything in it; true when nothing is left at the path.
bool removeAll(const std::string& path);
bool rename(const std::string& from, const std::string& to);
// Names of the entries of a folder (not "." or ".."), sorted; empty when it cannot be read.
std::vector<std::string> list(const std::string& folder);
// Creates the folder and its missing parents with the given permissions; true when it exists
// as a folder afterwards.
bool createFolders(const std::string& path, unsigned mode = 0700);
// Removes everything inside the folder, ignoring what cannot be removed.
void emptyFolder(const std::string& path);
// Moves a damaged file out of the way of the next write, to "<path>.damaged" (or ".damaged.2",
// ".damaged.3" ... so that no earlier copy is overwritten). The new path, or nullopt when the
// file could not be moved.
std::optional<std::string> keepAside(const std::string& path);
// Joins two path pieces with exactly one "/" between them.
std::string join(std::string_view folder, std::string_view name);

}  // namespace file
}  // namespace pf
