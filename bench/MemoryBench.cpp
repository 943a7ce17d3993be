// What the client keeps over a long session: the whole client (start-up, tab frame, screens by
// the registry) against the demo community server, run as a program of its own beside the
// benchmarks so that only the client's memory is counted. One round opens and closes, on the
// home tab's navigation stack, the screens a reader goes through most: a topic with pictures
// scrolled to its end and its picture viewer, a home list scrolled three pages, a channel page,
// the photo wall scrolled far and a personal page, each drawn at 2x frame by frame as the window
// would. The figures are the resident memory after the first round, after all rounds and the
// peak of the session (counters in MB); the heap in use beside them tells memory the client
// holds from memory the allocator keeps. MEMORY_BENCH_ROUNDS sets the number of rounds (100; a
// few under valgrind or heaptrack).
#include <benchmark/benchmark.h>

#include "app/client/ClientScreens.h"
#include "core/ApiUrl.h"
#include "core/AppDelegate.h"
#include "core/RootViewController.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "bench/BenchPrograms.h"
#include "tests/support/ListTest.h"
#include "tests/support/TempHome.h"
#include "tests/support/UITest.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// "VmRSS" or "VmHWM" of this process, in MB.
double memoryStatusMB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return pf::readDecimal<double>(std::string_view(line).substr(field.size() + 1)).value_or(0) / 1024;
    return 0;
}

// With MEMORY_BENCH_VERBOSE set, where the resident memory lies: the mappings by file (the
// heap, anonymous memory, fonts, libraries), biggest first.
void printResidentByMapping(const char* when)
{
    if (!std::getenv("MEMORY_BENCH_VERBOSE"))
        return;
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, double> residentKB;
    std::string line, mapping = "[anonymous]";
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            residentKB[mapping] += pf::readDecimal<double>(std::string_view(line).substr(4)).value_or(0);
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            // "start-end perms offset dev inode   path"
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields >> std::ws, path);
            mapping = path.empty() ? "[anonymous]" : path;
        }
    }
    std::vector<std::pair<double, std::string>> sorted;
    for (const auto& [name, kb] : residentKB)
        sorted.emplace_back(kb, name);
    std::sort(sorted.rbegin(), sorted.rend());
    std::fprintf(stderr, "resident memory %s, by mapping:\n", when);
    for (std::size_t i = 0; i < sorted.size() && i < 15; ++i)
        std::fprintf(stderr, "  %8s MB  %s\n", pf::decimalText(sorted[i].first / 1024, 1).c_str(),
                     sorted[i].second.c_str());
}

// Bytes the allocator has handed out and not had back, in MB.
double heapInUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

// The peak so far becomes the resident memory of now: the session's peak is its own, not that
// of the benchmarks before it.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The client as the desktop program runs it, headless, its clock moved by hand so that
// animations and delays take no wall time; transfers are real.
class Session {
public:
    Session()
    {
        pf::RunLoop::main().useManualClock(double(std::time(nullptr)));
        Screens::setInstallList(installClientScreens);
        app_ = AppDelegate::create();
        app_->didFinishLaunchingWithOptions(pf::Json::object());
        if (app_->window)
            app_->window->makeKeyAndVisible();
        // The advert or the settings come first; the tab frame follows.
        up_ = until([&] { return tabFrame() != nullptr; }, 60);
        if (up_) {
            quiet();
            frame();
        }
    }
    ~Session()
    {
        if (app_ && app_->window)
            app_->window->setRootViewController(nullptr);
        app_.reset();
        ApiUrl::setServerRoot("");
    }
    bool isUp() const { return up_; }

    std::shared_ptr<RootViewController> tabFrame() const
    {
        return app_->window ? std::dynamic_pointer_cast<RootViewController>(app_->window->rootViewController())
                            : nullptr;
    }
    std::shared_ptr<pf::NavigationController> homeStack() const
    {
        auto frame = tabFrame();
        return frame ? std::dynamic_pointer_cast<pf::NavigationController>(frame->selectedViewController()) : nullptr;
    }

    // One frame of the window at 2x, as the window paints it.
    void frame()
    {
        app_->window->layoutIfNeeded();
        auto surface = pf::renderView(*app_->window, 2);
        benchmark::DoNotOptimize(surface);
    }
    // Runs the client (moving its clock) until `done`, for at most `seconds` of wall time.
    bool until(const std::function<bool()>& done, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            if (!pf::RunLoop::main().runUntil(done, 0.05))
                pf::test::advance(0.25);
        }
        return true;
    }
    // Everything asked for has come and been shown: no request or picture on its way, no
    // animation running.
    void quiet()
    {
        const auto idle = [] {
            return pf::HttpClient::shared().activeCount() == 0 && pf::ImageLoader::shared().activeDownloads() == 0;
        };
        for (int pass = 0; pass < 5; ++pass) {
            until(idle, 10);
            pf::test::settle();
            if (idle())
                break;
        }
    }

    // The screen opened from the home tab, shown once its replies are in.
    std::shared_ptr<pf::ViewController> open(const std::string& name, const ScreenArgs& args)
    {
        auto screen = Screens::push(name, args, homeStack()->topViewController());
        quiet();
        frame();
        return screen;
    }
    void close()
    {
        homeStack()->popViewControllerAnimated(true);
        pf::test::advance(0.15);
        frame();
        quiet();
        frame();
    }

    // The screen's biggest scroll view on screen that does not page sideways: what a finger
    // scrolls down (a personal page's pages sit side by side in a wider one).
    static std::shared_ptr<pf::ScrollView> mainScroller(const std::shared_ptr<pf::ViewController>& screen)
    {
        std::shared_ptr<pf::ScrollView> best;
        for (auto& scroller : pf::test::findViews<pf::ScrollView>(screen->view()))
            if (pf::test::isOnScreen(*scroller) && scroller->contentSize().width <= scroller->bounds().width() &&
                (!best || scroller->bounds().height() * scroller->bounds().width() >
                              best->bounds().height() * best->bounds().width()))
                best = scroller;
        return best;
    }
    // Scrolls to the end 150 points a frame, the pictures arriving as they come into view;
    // with `pull`, then pulls past the end for the next page.
    void scrollToEnd(const std::shared_ptr<pf::ScrollView>& scroller, bool pull)
    {
        if (!scroller)
            return;
        for (int guard = 0; guard < 200; ++guard) {
            const double end = scroller->contentSize().height + scroller->contentInset().bottom -
                               scroller->bounds().height();
            if (scroller->contentOffset().y >= end)
                break;
            scroller->setContentOffset({0, std::min(end, scroller->contentOffset().y + 150)});
            frame();
            quiet();
        }
        if (pull) {
            pf::test::dragAlong(*app_->window, pf::test::linePath({160, 480}, {160, 330}, 20), 1.0 / 60, 0.2);
            pf::test::advance(1.0 / 60);
            quiet();
            frame();
        }
    }

private:
    std::shared_ptr<AppDelegate> app_;
    bool up_ = false;
};

// With MEMORY_BENCH_VERBOSE set, what the round saw of each screen (did its pages come?).
void note(const std::string& what, const std::shared_ptr<pf::ScrollView>& scroller)
{
    if (std::getenv("MEMORY_BENCH_VERBOSE"))
        std::fprintf(stderr, "%s: content %s points tall\n", what.c_str(),
                     pf::decimalText(scroller ? scroller->contentSize().height : -1.0, 0).c_str());
}

// Opens `name` from the home tab, lets `read` go through it, closes it, and counts it in
// `kept` when anything still holds it once it is closed and the client is quiet.
void visit(Session& session, int& kept, const std::string& name, const ScreenArgs& args,
           const std::function<void(const std::shared_ptr<pf::ViewController>&)>& read)
{
    std::weak_ptr<pf::ViewController> closed;
    {
        auto screen = session.open(name, args);
        closed = screen;
        read(screen);
        session.close();
    }
    session.quiet();
    if (!closed.expired())
        ++kept;
}

// One round of the screens a reader opens most, each closed again.
void oneRound(Session& session, int& kept)
{
    // A topic with two pictures and twenty-five replies, read to its end; its first picture in
    // the viewer.
    visit(session, kept, "PostViewController", {keys::postId("50010")}, [&](const auto& topic) {
        if (auto scroller = Session::mainScroller(topic)) {
            session.scrollToEnd(scroller, false);
            note("topic", scroller);
            scroller->setContentOffset({0, 0});
            session.frame();
        }
        for (auto& picture : pf::test::findViews<pf::ImageView>(topic->view()))
            if (picture->bounds().width() >= 100 && picture->bounds().height() >= 60 && pf::test::isOnScreen(*picture)) {
                pf::test::tap(picture);
                break;
            }
        session.quiet();
        session.frame();
        // The viewer is presented from the tab frame; a tap on the picture closes it.
        std::weak_ptr<pf::ViewController> viewer = session.tabFrame()->presentedViewController();
        if (auto shown = viewer.lock()) {
            note("viewer", Session::mainScroller(shown));
            shown.reset();
            pf::test::tapAt({160, 300});
            session.quiet();
            if (session.tabFrame()->presentedViewController())
                session.tabFrame()->dismissViewControllerAnimated(false);
            session.frame();
            session.quiet();
            if (!viewer.expired())
                ++kept;
        }
    });

    // The newest topics, three pages.
    visit(session, kept, "HotNewInteractionTableVC", {keys::title("最新")}, [&](const auto& list) {
        for (int page = 0; page < 3; ++page)
            session.scrollToEnd(Session::mainScroller(list), true);
        note("newest topics", Session::mainScroller(list));
    });

    // A channel page.
    visit(session, kept, "PindaoIndexViewController", {keys::pindaoId("101")}, [&](const auto& channel) {
        session.scrollToEnd(Session::mainScroller(channel), false);
        note("channel", Session::mainScroller(channel));
    });

    // The photo wall of the channel of pictures, scrolled through its pages.
    visit(session, kept, "QNWaterfallVC", {keys::pindaoId("103")}, [&](const auto& wall) {
        for (int page = 0; page < 4; ++page)
            session.scrollToEnd(Session::mainScroller(wall), true);
        note("photo wall", Session::mainScroller(wall));
    });

    // A neighbour's personal page.
    visit(session, kept, "PersonageSlideVC", {keys::userId("10003")}, [&](const auto& person) {
        session.scrollToEnd(Session::mainScroller(person), false);
        note("personal page", Session::mainScroller(person));
    });
}

void BM_MemoryOverScreenRounds(benchmark::State& state)
{
    const char* roundsSetting = std::getenv("MEMORY_BENCH_ROUNDS");
    const int rounds = roundsSetting ? std::max(1, std::atoi(roundsSetting)) : 100;
    bench::DemoServerProcess demo;
    if (!demo.isUp()) {
        state.SkipWithError("no demo-server beside the benchmarks, or it did not start");
        return;
    }
    for (auto _ : state) {
        pf::test::TempHome home;
        pf::test::resetUIState();
        ApiUrl::setServerRoot(demo.baseUrl());
        resetPeak();
        Session session;
        if (!session.isUp()) {
            state.SkipWithError("the client did not show its tab frame");
            return;
        }
        int kept = 0;
        oneRound(session, kept);
        state.counters["rss_first_round_mb"] = memoryStatusMB("VmRSS");
        state.counters["heap_first_round_mb"] = heapInUseMB();
        printResidentByMapping("after the first round");
        for (int round = 1; round < rounds; ++round)
            oneRound(session, kept);
        state.counters["rss_after_all_mb"] = memoryStatusMB("VmRSS");
        state.counters["heap_after_all_mb"] = heapInUseMB();
        printResidentByMapping("after all rounds");
        state.counters["rss_peak_mb"] = memoryStatusMB("VmHWM");
        state.counters["picture_cache_mb"] = double(pf::ImageLoader::shared().memoryCost()) / (1024 * 1024);
        state.counters["rounds"] = rounds;
        // Screens still held by something once closed: each would keep its views and pictures.
        state.counters["closed_screens_kept"] = kept;
        // For a heap profiler: everything the session holds now is reported as never freed,
        // so two runs of different rounds show what grows with them.
        if (std::getenv("MEMORY_BENCH_EXIT_HOLDING")) {
            demo.stop();
            std::_Exit(0);
        }
    }
}
BENCHMARK(BM_MemoryOverScreenRounds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
