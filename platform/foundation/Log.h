#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pf {

// The one log of the process: lines go to standard error (the desktop's system log) with their
// level, or to a file of their own with only warnings and errors left on standard error (a
// client run from a terminal, whose lists would otherwise scroll past there). Never log a password, a session id, a device proof (safe_md5), a key or any other
// secret: log lines end up in bug reports and terminal scroll-back.
class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

    // printf-style; lines below the minimum level are dropped.
    static void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(Level level, const std::string& message);

    // Default: Info (Debug when the environment variable PF_LOG_DEBUG is set).
    static void setMinimumLevel(Level level);
    static Level minimumLevel();

    // From now on every line goes to the file at `path` (each line flushed, with its time) and
    // only those at `terminal` or above to standard error as well. The file is appended to, after
    // a line that marks the start, so a run that follows a crash or a kill keeps the lines that
    // explain it. Past `limit` bytes the file moves aside to `path` + ".1" (replacing the one
    // before) and a new file begins: the log stays bounded and the latest lines are never all
    // lost. False when the file cannot be written: nothing changes then. An empty path: standard
    // error alone again.
    static constexpr std::uintmax_t defaultFileLimit = 8 * 1024 * 1024;
    static bool setFile(const std::string& path, Level terminal = Level::Warning,
                        std::uintmax_t limit = defaultFileLimit);

    // Tests capture lines here instead of standard error or the file; an empty function
    // restores them.
    using Sink = std::function<void(Level, const std::string&)>;
    static void setSink(Sink sink);
};

}  // namespace pf
