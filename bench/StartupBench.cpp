// What a person waits for at every launch: from starting the desktop client to the first frame
// of the tab frame on screen, as a whole process (the dynamic loader's work before main
// included). The client runs with its settings already archived and no advert, against a
// server that answers nothing, and quits once that frame is painted (--startup-times); it
// needs a display (scripts/bench starts a virtual one when there is none). Each repetition is
// one launch; the median of the repetitions is the figure, with the time to main beside it.
#include <benchmark/benchmark.h>

#include "tests/support/TempHome.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::int64_t startupNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The client built beside the benchmarks.
std::string startupClientPath()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
    return path.substr(0, path.rfind('/') + 1) + "community-client";
}

struct Launch {
    std::int64_t started = 0;
    std::int64_t mainBegan = 0;
    std::int64_t firstFrame = 0;
};

// One launch; none when the client could not start or reported nothing.
std::optional<Launch> launchClient(const std::string& client, const std::string& home)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Port 9 (discard) of the loopback answers no request: the start tasks fail at once.
    std::vector<std::string> args = {client, "--home", home, "--server", "http://127.0.0.1:9", "--startup-times"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Launch launch;
    pid_t pid = 0;
    launch.started = startupNow();
    const int spawned = posix_spawn(&pid, client.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::istringstream lines(text);
    std::string word;
    std::int64_t value = 0;
    while (lines >> word >> value) {
        if (word == "main")
            launch.mainBegan = value;
        else if (word == "first-frame")
            launch.firstFrame = value;
    }
    if (!launch.mainBegan || !launch.firstFrame)
        return std::nullopt;
    return launch;
}

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run it through scripts/bench, which starts one");
        return;
    }
    const std::string client = startupClientPath();
    if (access(client.c_str(), X_OK) != 0) {
        state.SkipWithError("no community-client beside the benchmarks (a build with BUILD_DESKTOP=ON)");
        return;
    }
    pf::test::TempHome home;
    const std::string homePath = home.path();
    // The first launch finds no server, archives the build's default settings and shows the
    // tab frame from them; every measured launch reads that archive.
    if (!launchClient(client, homePath)) {
        state.SkipWithError("the client did not report its first frame");
        return;
    }
    double toMain = 0, toFrame = 0;
    for (auto _ : state) {
        const auto launch = launchClient(client, homePath);
        if (!launch) {
            state.SkipWithError("the client did not report its first frame");
            return;
        }
        toMain += double(launch->mainBegan - launch->started) / 1e6;
        toFrame += double(launch->firstFrame - launch->started) / 1e6;
        state.SetIterationTime(double(launch->firstFrame - launch->started) / 1e9);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["to_main_ms"] = toMain / runs;
    state.counters["to_first_frame_ms"] = toFrame / runs;
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
