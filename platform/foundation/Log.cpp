#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/Strings.h"

namespace pf {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Level minimum = std::getenv("PF_LOG_DEBUG") ? Log::Level::Debug : Log::Level::Info;
    Log::Sink sink;
};

LogState& state()
{
    static LogState s;
    return s;
}

const char* levelName(Log::Level level)
{
    switch (level) {
    case Log::Level::Debug: return "debug";
    case Log::Level::Info: return "info";
    case Log::Level::Warning: return "warning";
    case Log::Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::write(Level level, const std::string& message)
{
    Sink sink;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (level < s.minimum)
            return;
        sink = s.sink;
    }
    // Outside the lock, so a sink may log in turn.
    if (sink)
        sink(level, message);
    else
        std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
}

#define PF_LOG_FORWARD(level)               \
    va_list args;                           \
    va_start(args, format);                 \
    std::string text = formatv(format, args); \
    va_end(args);                           \
    write(level, text)

void Log::debug(const char* format, ...) { PF_LOG_FORWARD(Level::Debug); }
void Log::info(const char* format, ...) { PF_LOG_FORWARD(Level::Info); }
void Log::warning(const char* format, ...) { PF_LOG_FORWARD(Level::Warning); }
void Log::error(const char* format, ...) { PF_LOG_FORWARD(Level::Error); }

#undef PF_LOG_FORWARD

void Log::setMinimumLevel(Level level)
{
    std::lock_guard lock(state().mutex);
    state().minimum = level;
}

Log::Level Log::minimumLevel()
{
    std::lock_guard lock(state().mutex);
    return state().minimum;
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

}  // namespace pf
