#pragma once

#include <functional>
#include <string>

namespace pf {

// The one log of the process: lines go to standard error (the desktop's system log) with their
// level. Never log a password, a session id, a device proof (safe_md5), a key or any other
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

    // Tests capture lines here instead of standard error; an empty function restores stderr.
    using Sink = std::function<void(Level, const std::string&)>;
    static void setSink(Sink sink);
};

}  // namespace pf
