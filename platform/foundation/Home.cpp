/*
 * Finds the client's home root and the folders under it, and gives file helpers built on POSIX
 * calls that report failure instead of throwing. Home::root returns the path set by setRoot, read
 * under a mutex, or else a path taken from the environment. Each folder accessor joins a relative
 * path onto that root and creates the folder (0700) when it is missing, so a new root takes effect
 * on the next call. setRoot also bumps an atomic generation counter that caching readers compare
 * against. An atomic file::write fills a temporary file next to the target, syncs it, renames it
 * over the target and syncs the parent folder; before its first write of a path, it sweeps that
 * path's leftover temporaries.
 */
#include "platform/foundation/Home.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Log.h"

namespace pf {

namespace {

// A function-local static, so the mutex exists even when another static's initializer calls
// setRoot or root first.
std::mutex& rootMutex()
{
    static std::mutex m;
    return m;
}

// An empty string means no root was set, and root() falls back to defaultRoot().
std::string& explicitRoot()
{
    static std::string root;
    return root;
}

std::atomic<std::uint64_t> rootGeneration{1};

// Read again on every call. An empty COMMUNITY_HOME counts as unset; with HOME unset or empty the
// result is "/tmp/.community-client".
std::string defaultRoot()
{
    if (const char* env = std::getenv("COMMUNITY_HOME"); env && *env)
        return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.community-client";
}

// The folder under the root, created (owner-only) when missing.
std::string folder(std::string_view relative)
{
    std::string path = file::join(Home::root(), relative);
    // A failure is only logged and the path is still returned, so the caller's own file operation
    // is the one that fails.
    if (!file::isDirectory(path) && !file::createFolders(path, 0700))
        Log::warning("cannot create the folder %s", path.c_str());
    return path;
}

// Loops because write() may take fewer bytes than asked, and retries on EINTR. Any other error
// returns false after part of the data may already be written.
bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

}  // namespace

void Home::setRoot(const std::string& path)
{
    {
        std::lock_guard lock(rootMutex());
        explicitRoot() = path;
    }
    // Bumped after the lock is released, so a reader can briefly see the new root while still
    // holding the old generation.
    ++rootGeneration;
}

std::string Home::root()
{
    {
        std::lock_guard lock(rootMutex());
        if (!explicitRoot().empty())
            return explicitRoot();
    }
    return defaultRoot();
}

std::uint64_t Home::generation()
{
    return rootGeneration.load();
}

std::string Home::documents()
{
    return folder("Documents");
}

std::string Home::caches()
{
    return folder("Library/Caches");
}

std::string Home::preferences()
{
    return folder("Library/Preferences");
}

std::string Home::tmp()
{
    // folder() returns the path without a trailing "/", for example root + "/tmp"; only this
    // accessor appends one.
    return folder("tmp") + "/";
}

std::string Home::documentPath(std::string_view name)
{
    return file::join(documents(), name);
}

namespace file {

namespace {

// A temporary of an atomic write is the target's name, this, and six characters of mkostemp.
constexpr const char* kTempInfix = ".tmp-";
// Equals the number of X characters that write() passes to mkostemp.
constexpr std::size_t kTempRandomLength = 6;

}  // namespace

void removeWriteLeftovers(const std::string& path)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    // Held through the sweep: a writer of this path in this process makes its temporary only
    // after the sweep, so the sweep can never take a temporary still being written.
    std::lock_guard lock(mutex);
    // A repeated path returns at once. Paths are compared as strings, so "a/b" and "./a/b" are
    // each swept once.
    if (!swept.insert(path).second)
        return;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // Worked example: "/data/s.json" gives folder "/data" and prefix "s.json.tmp-"; "s.json" gives
    // folder "."; "/s" gives folder "/".
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempInfix;
    for (const auto& name : list(folder)) {
        // The exact length keeps only names with six characters after the prefix, such as
        // "s.json.tmp-Ab12Cd", and leaves longer names alone.
        if (name.size() == prefix.size() + kTempRandomLength && name.compare(0, prefix.size(), prefix) == 0) {
            const std::string leftover = join(folder, name);
            struct stat st;
            // lstat is used so that a symlink or a folder with a matching name is never unlinked.
            if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(leftover.c_str());
        }
    }
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> size(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return std::uint64_t(st.st_size);
}

std::optional<std::string> read(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    // The check runs on the opened descriptor, so the file that was checked is the file that is
    // read; folders are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // Only a hint: reading continues until EOF, so a file that grows meanwhile is still read in
    // full.
    out.reserve(std::size_t(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return out;
}

bool write(const std::string& path, std::string_view bytes, Write mode)
{
    if (mode == Write::Plain) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool ok = writeAll(fd, bytes);
        ok = (::close(fd) == 0) && ok;
        return ok;
    }

    removeWriteLeftovers(path);
    // The temporary sits next to the target so that the rename stays on one file system and
    // replaces the old file in one step.
    std::string temp = path + kTempInfix + "XXXXXX";
    // mkostemp replaces the XXXXXX in temp's buffer, so temp holds the real name for the unlink
    // and rename below.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The contents are synced before the rename, so the target's name never points at data that is
    // not yet on disk.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string parent = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool remove(const std::string& path)
{
    if (::remove(path.c_str()) == 0)
        return true;
    // A failed ::remove still counts as success when nothing is left at the path, for example when
    // the path was already missing.
    return !exists(path);
}

bool removeAll(const std::string& path)
{
    struct stat st;
    // A missing path counts as removed. lstat makes a symlink to a folder be unlinked rather than
    // followed.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        // Failures on children are ignored; the final rmdir fails when anything is left behind.
        for (const auto& name : list(path))
            removeAll(join(path, name));
        return ::rmdir(path.c_str()) == 0;
    }
    return ::unlink(path.c_str()) == 0;
}

bool rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> list(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // readdir gives no fixed order, so the names are sorted to give callers a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

bool createFolders(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        createFolders(path.substr(0, slash), mode);
    // EEXIST is accepted, for example when the folder is created at the same moment; isDirectory
    // then rejects a file with that name.
    if (::mkdir(path.c_str(), mode_t(mode)) != 0 && errno != EEXIST)
        return false;
    return isDirectory(path);
}

void emptyFolder(const std::string& path)
{
    for (const auto& name : list(path))
        removeAll(join(path, name));
}

std::optional<std::string> keepAside(const std::string& path)
{
    std::string aside = path + ".damaged";
    // Worked example: if "x.damaged" and "x.damaged.2" both exist, the file moves to
    // "x.damaged.3".
    for (int n = 2; exists(aside); ++n)
        aside = path + ".damaged." + std::to_string(n);
    if (!rename(path, aside))
        return std::nullopt;
    return aside;
}

std::string join(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    // Trailing slashes are trimmed, but the size test keeps a lone "/". So join("/a//", "/b")
    // gives "/a/b", join("/", "b") gives "/b", and join("", "b") gives "b".
    while (!out.empty() && out.back() == '/' && out.size() > 1)
        out.pop_back();
    std::size_t start = 0;
    while (start < name.size() && name[start] == '/')
        ++start;
    if (!out.empty() && out.back() != '/')
        out.push_back('/');
    out.append(name.substr(start));
    return out;
}

}  // namespace file
}  // namespace pf
