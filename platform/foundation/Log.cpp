#include "platform/foundation/Log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "platform/foundation/Home.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Strings.h"

namespace pf {

namespace {

// The log file and its size, under a lock of its own: lines from several threads are written
// whole, and a file that grows past its limit moves aside between two lines, never in one.
class LogFile {
public:
    LogFile(std::string path, std::FILE* file, std::uintmax_t size, std::uintmax_t limit)
        : path_(std::move(path)), file_(file), size_(size), limit_(limit)
    {
    }
    ~LogFile()
    {
        if (file_)
            std::fclose(file_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void writeLine(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        if (!file_)
            return;
        if (size_ > 0 && size_ + line.size() > limit_)
            moveAside();
        if (!file_)
            return;
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
        size_ += line.size();
    }

private:
    // The full file becomes "<path>.1" (the one kept aside before goes) and a new one begins. When
    // the new one cannot be opened, the old one goes on growing rather than the log ending.
    void moveAside()
    {
        const std::string aside = path_ + ".1";
        std::fclose(file_);
        file_ = nullptr;
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            file_ = std::fopen(path_.c_str(), "a");
            size_ = 0;
        }
        if (!file_) {
            file_ = std::fopen(path_.c_str(), "a");
            return;
        }
        const std::string note = "(the lines before these are in " + aside + ")\n";
        std::fputs(note.c_str(), file_);
        size_ = note.size();
    }

    std::mutex mutex_;
    std::string path_;
    std::FILE* file_;
    std::uintmax_t size_;
    std::uintmax_t limit_;
};

struct LogState {
    std::mutex mutex;
    Log::Level minimum = std::getenv("PF_LOG_DEBUG") ? Log::Level::Debug : Log::Level::Info;
    Log::Sink sink;
    std::shared_ptr<LogFile> file;
    Log::Level terminal = Log::Level::Debug;  // the least a line needs for standard error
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

// "2024-05-01 14:03:07.125", local time: when a line of the file was written.
std::string logTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];  // room for any int the fields could hold, so the compiler sees no cut
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

void Log::write(Level level, const std::string& message)
{
    Sink sink;
    std::shared_ptr<LogFile> file;
    Level terminal;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (level < s.minimum)
            return;
        sink = s.sink;
        file = s.file;
        terminal = s.terminal;
    }
    // Outside the lock, so a sink may log in turn. Each line is one call, which the C library
    // writes whole however many threads log.
    if (sink) {
        sink(level, message);
        return;
    }
    if (file)
        file->writeLine(logTime() + " [" + levelName(level) + "] " + message + "\n");
    if (!file || level >= terminal)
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

bool Log::setFile(const std::string& path, Level terminal, std::uintmax_t limit)
{
    std::shared_ptr<LogFile> file;
    if (!path.empty()) {
        std::FILE* opened = std::fopen(path.c_str(), "a");
        if (!opened)
            return false;
        file = std::make_shared<LogFile>(path, opened, file::size(path).value_or(0), limit);
        // Where one run's lines end and the next one's begin, so the lines of the run before a
        // crash are easy to find.
        file->writeLine(logTime() + " ----- log opened by process " + std::to_string(::getpid()) + " -----\n");
        static std::once_flag registered;
        std::call_once(registered, [] { ProcessState::onReset("Log.file", [] { setFile({}); }); });
    }
    std::lock_guard lock(state().mutex);
    state().file = std::move(file);
    state().terminal = path.empty() ? Level::Debug : terminal;
    return true;
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

}  // namespace pf
