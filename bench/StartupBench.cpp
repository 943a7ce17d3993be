// What a person waits for at every launch: from starting the desktop client to the first frame
// of the tab frame on screen, as a whole process (the dynamic loader's work before main
// included), beside the floor no GTK program beats on the same machine: a bare GTK window
// (bench/floor/BareWindow.cpp) that paints a colour and a line of text with the client's GTK
// settings. The client runs with its settings already archived and no advert, against a server
// that answers nothing, and quits once that frame is painted (--startup-times); both need a
// display (scripts/bench starts a virtual one when there is none).
//
// The second measure is a newcomer's first launch against the demo community: the device
// registers and fetches the settings before anything can be shown, the advert follows, then the
// tab frame; beside it, launches of the same client with the home that first launch made (the
// advert and the tab frame built from the stored settings). The first launch's time should stay
// near the other's, since the one thing it does more is two requests on loopback.
//
// The two programs are launched in turn, so that a machine whose load changes during the run
// weighs on both alike; the figures are the medians of each program's launches, and the ratios
// are the client's medians over the floor's. The machine's load average at the start is beside
// them, since a busy machine stretches both.
#include <benchmark/benchmark.h>

#include "bench/BenchPrograms.h"
#include "tests/support/TempHome.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

struct Launch {
    double toMainMs = 0;
    double toFrameMs = 0;
};

// One launch of a program that prints "main <ns>" and "first-frame <ns>"; none when it could
// not start or reported nothing.
std::optional<Launch> launchProgram(std::vector<std::string> args)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const std::int64_t started = startupNow();
    const int spawned = posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argv.data(), environ);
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
    std::int64_t value = 0, mainBegan = 0, firstFrame = 0;
    while (lines >> word >> value) {
        if (word == "main")
            mainBegan = value;
        else if (word == "first-frame")
            firstFrame = value;
    }
    if (!mainBegan || !firstFrame)
        return std::nullopt;
    return Launch{double(mainBegan - started) / 1e6, double(firstFrame - started) / 1e6};
}

// One launch of each of two programs, each going first every other round, so that a machine
// whose load changes weighs on both alike; none when either did not report.
std::optional<std::pair<Launch, Launch>> launchBoth(int round, const std::vector<std::string>& one,
                                                    const std::vector<std::string>& other)
{
    std::optional<Launch> a, b;
    if (round % 2) {
        a = launchProgram(one);
        b = launchProgram(other);
    } else {
        b = launchProgram(other);
        a = launchProgram(one);
    }
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The argument is the number of launches of each program.
void BM_StartupAgainstBareWindow(benchmark::State& state)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run it through scripts/bench, which starts one");
        return;
    }
    const std::string client = bench::besideTheBenchmarks("community-client");
    const std::string floor = bench::besideTheBenchmarks("bare-window");
    if (access(client.c_str(), X_OK) != 0 || access(floor.c_str(), X_OK) != 0) {
        state.SkipWithError("no community-client or bare-window beside the benchmarks (a build with BUILD_DESKTOP=ON)");
        return;
    }
    pf::test::TempHome home;
    // Port 9 (discard) of the loopback answers no request: the start tasks fail at once.
    const std::vector<std::string> clientArgs = {client, "--home", home.path(), "--server", "http://127.0.0.1:9",
                                                 "--startup-times"};
    const std::vector<std::string> floorArgs = {floor};
    // The first launch finds no server, archives the build's default settings and shows the
    // tab frame from them; every measured launch reads that archive. One launch of the floor
    // beside it brings GTK's files into the page cache for both.
    if (!launchProgram(clientArgs) || !launchProgram(floorArgs)) {
        state.SkipWithError("the client or the bare window did not report its first frame");
        return;
    }
    double load[1] = {0};
    getloadavg(load, 1);
    const auto launches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> clientMain, clientFrame, floorMain, floorFrame;
        for (int i = 0; i < launches; ++i) {
            const auto both = launchBoth(i, clientArgs, floorArgs);
            if (!both) {
                state.SkipWithError("the client or the bare window did not report its first frame");
                return;
            }
            const auto& [c, f] = *both;
            clientMain.push_back(c.toMainMs);
            clientFrame.push_back(c.toFrameMs);
            floorMain.push_back(f.toMainMs);
            floorFrame.push_back(f.toFrameMs);
        }
        const double cm = median(clientMain), cf = median(clientFrame);
        const double fm = median(floorMain), ff = median(floorFrame);
        state.SetIterationTime(cf / 1e3);
        state.counters["client_to_main_ms"] = cm;
        state.counters["client_to_frame_ms"] = cf;
        state.counters["bare_to_main_ms"] = fm;
        state.counters["bare_to_frame_ms"] = ff;
        state.counters["main_ratio"] = cm / fm;
        state.counters["frame_ratio"] = cf / ff;
        state.counters["load_1min"] = load[0];
    }
}
BENCHMARK(BM_StartupAgainstBareWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Arg(21)
    ->Unit(benchmark::kMillisecond);

// The argument is the number of launches of each kind.
void BM_FirstLaunchAgainstAnExistingHome(benchmark::State& state)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run it through scripts/bench, which starts one");
        return;
    }
    const std::string client = bench::besideTheBenchmarks("community-client");
    if (access(client.c_str(), X_OK) != 0) {
        state.SkipWithError("no community-client beside the benchmarks (a build with BUILD_DESKTOP=ON)");
        return;
    }
    bench::DemoServerProcess demo;
    if (!demo.isUp()) {
        state.SkipWithError("no demo-server beside the benchmarks, or it did not start");
        return;
    }
    auto argsFor = [&](const std::string& home) {
        return std::vector<std::string>{client, "--home", home, "--server", demo.baseUrl() + "/", "--startup-times"};
    };
    // One first launch makes the home the other launches start from, and brings the files of
    // both kinds into the page cache.
    pf::test::TempHome existing;
    if (!launchProgram(argsFor(existing.path()))) {
        state.SkipWithError("the client did not report the tab frame's first frame");
        return;
    }
    double load[1] = {0};
    getloadavg(load, 1);
    const auto launches = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> first, again;
        for (int i = 0; i < launches; ++i) {
            pf::test::TempHome empty;
            const auto both = launchBoth(i, argsFor(empty.path()), argsFor(existing.path()));
            if (!both) {
                state.SkipWithError("the client did not report the tab frame's first frame");
                return;
            }
            first.push_back(both->first.toFrameMs);
            again.push_back(both->second.toFrameMs);
        }
        const double fm = median(first), am = median(again);
        state.SetIterationTime(fm / 1e3);
        state.counters["first_launch_to_tab_frame_ms"] = fm;
        state.counters["existing_home_to_tab_frame_ms"] = am;
        state.counters["ratio"] = fm / am;
        state.counters["load_1min"] = load[0];
    }
}
BENCHMARK(BM_FirstLaunchAgainstAnExistingHome)
    ->UseManualTime()
    ->Iterations(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
