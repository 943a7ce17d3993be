// The community tab with 50 followed channels and two recommendations (channel pictures in the
// memory cache), 320 by 568 at 2x: the first paint from the store (view loaded, rows read from
// the followed-channel file, first frame laid out and drawn), and one 95-point scroll step (one
// row) laid out and drawn.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench/ScrollSteps.h"
#include "channels/PindaoCacher.h"
#include "channels/PlateTableViewController.h"
#include "core/ApiUrl.h"
#include "core/QNVUrlCacher.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TempHome.h"

namespace {

using pf::Json;

// Members are built in declaration order, so the temporary home exists before the constructor body
// writes to the store and caches; window and tab stay empty until open().
struct CommunityTab {
    pf::test::TempHome home;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<PlateTableViewController> tab;

    CommunityTab()
    {
        // The main run loop's clock starts at a fixed time and moves only when advanced, so timers
        // and animations do not run on their own during a measurement.
        pf::RunLoop::main().useManualClock(1.7e9);
        // Nothing listens there: the tab's own requests fail quietly.
        ApiUrl::setServerRoot("http://127.0.0.1:9");
        SQLDataBase().save({{"phone_uid", "8001"}, {"session_id", "bench"}, {"phone", "13900000001"}});
        static const char* names[] = {"湖畔闲话", "青湖摄影", "周末骑行团", "老街美食", "读书会"};
        // Names cycle through five and get the index appended, so each of the 50 is distinct: i =
        // 7 gives names[2] + "7", id 3007, picture 7002. Picture ids stay within 7000–7004, the
        // five written below.
        for (int i = 0; i < 50; ++i)
            PindaoCacher::focusPindao(std::string(names[i % 5]) + std::to_string(i), TAVIMBO_PD, 3000 + i, 7000 + i % 5,
                                      "每周六下午在湖边的茶馆读一本书，欢迎新朋友");
        // The four recommendations use pictures 7000–7003, all among the five cached below.
        Json recommended = Json::array();
        for (int i = 0; i < 4; ++i)
            recommended.push_back({{"kind_id", 4000 + i}, {"kind", "推荐频道"}, {"desc", "邻里之间"}, {"img_id", 7000 + i},
                                   {"user_num", 120}, {"post_num", 3400}});
        // The recommendation reply is stored under its request path, so the tab can show it
        // without reaching the server.
        QNVUrlCacher().insertUrlStr("pindao/get_tj_tavimbo_pd", {{"ret", 1}, {"list", recommended}});
        auto& loader = pf::ImageLoader::shared();
        for (int k = 0; k < 5; ++k) {
            const std::string url = ApiUrl::getImageUrlStrFromID(7000 + k, 100);
            const std::string path = loader.diskPath(url);
            // The folder of the disk path is created before writing.
            pf::file::createFolders(path.substr(0, path.rfind('/')));
            pf::file::write(path, pf::Image::withColor(pf::Color::rgb255(90, 140, 200), {100, 100})->pngData());
            // Reading each picture back loads it into the cache now; if any comes back empty, the
            // constructor throws and no benchmark runs with pictures missing.
            if (!loader.cachedImage(url))
                throw std::runtime_error("channel pictures are not in the cache");
        }
    }
    // Each call builds a new controller and window, so every timed iteration pays for the view
    // load and the read of the followed-channel rows.
    void open()
    {
        tab = PlateTableViewController::create();
        window = pf::Window::create();
        window->setRootViewController(pf::NavigationController::create(tab));
        window->makeKeyAndVisible();
    }
};

void BM_CommunityTabFirstPaintFromStore(benchmark::State& state)
{
    CommunityTab fixture;
    for (auto _ : state) {
        fixture.open();
        fixture.window->layoutIfNeeded();
        auto surface = pf::renderView(*fixture.window, 2);
        benchmark::DoNotOptimize(surface);
        state.PauseTiming();
        // Checked while timing is paused: a list of 50 shows the rows came from the followed
        // channels saved above.
        if (fixture.tab->jsonArr.size() != 50)
            state.SkipWithError("the tab did not show the 50 followed channels");
        // The window goes before the tab, and the run loop is drained while still paused, so work
        // left by the closed tab runs outside the timed part.
        fixture.window.reset();
        fixture.tab.reset();
        pf::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommunityTabFirstPaintFromStore)->Unit(benchmark::kMillisecond);

void BM_CommunityTabScrollStep(benchmark::State& state)
{
    CommunityTab fixture;
    // Opening, layout and the first render happen once, before the scroll steps, so the steps
    // start from a drawn frame.
    fixture.open();
    fixture.window->layoutIfNeeded();
    pf::renderView(*fixture.window, 2);
    runScrollSteps(state, *fixture.window, *fixture.tab->tableView(), 95, 600);
}
BENCHMARK(BM_CommunityTabScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace
