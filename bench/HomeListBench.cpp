// The hot-spot list of the home tab with topics of 0, 1 and 3 pictures (pictures and avatars in
// the memory cache), in both list styles, 320 by 568 at 2x: the first paint from the reply cache
// (stored reply read, 15 topics built, first frame laid out and drawn), and one 12-point scroll
// step of 20 topics laid out and drawn.
#include <benchmark/benchmark.h>

#include "bench/ScrollSteps.h"
#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "core/QNVUrlCacher.h"
#include "home/HotDotPindaoTableVC.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TempHome.h"

namespace {

using pf::Json;

// Builds a reply of `count` topics whose picture count cycles 0, 1, 3 by i % 3: i = 4 gives one
// picture "7000" with w7000 = 800 and h7000 = 600, title titles[0] and post_flag 0; i = 5 gives
// three pictures and post_flag 1.
Json hotReply(int count)
{
    static const char* titles[] = {"今天早上湖边的雾好大，对岸的亭子只看得见一个尖顶", "老街口那家手工面馆重新开张了",
                                   "【作品】秋天的青湖", "周末骑行团招新，一起绕湖一圈，新手友好，七点湖边集合"};
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const int pictures = (i % 3 == 0) ? 0 : (i % 3 == 1 ? 1 : 3);
        Json ids = Json::array(), wh = Json::object();
        for (int k = 0; k < pictures; ++k) {
            // Every topic reuses ids from 7000 upward, so only three pictures need caching.
            const std::string id = std::to_string(7000 + k);
            ids.push_back(id);
            wh["w" + id] = 800;
            wh["h" + id] = 600;
        }
        list.push_back({{"post_id", 1000 + i}, {"subject", titles[i % 4]}, {"user_name", "小满"}, {"tx_id", 9105},
                        {"kind", "湖畔闲话"}, {"img_list", ids}, {"img_wh", wh}, {"praise_num", 12345},
                        {"reply_num", i}, {"read_num", 40 * i}, {"create_time", 1700000000}, {"post_flag", i % 5 == 0 ? 1 : 0}});
    }
    return {{"ret", 1}, {"list", list}};
}

struct HotList {
    pf::test::TempHome home;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<HotDotPindaoTableVC> list;
    // The cache key includes the bundle's app_kind, or nothing after the colon when that string is
    // absent.
    std::string cacheKey = "lbbs/get_hots#ulm_kind:" + pf::Bundle::main().string("app_kind").value_or("");

    // `style` picks the list style through the app settings, `topics` the number of cached topics.
    HotList(int style, int topics)
    {
        pf::RunLoop::main().useManualClock(1.7e9);
        // Nothing listens there: the list's own requests fail quietly.
        ApiUrl::setServerRoot("http://127.0.0.1:9");
        // One setting with key "style", its value as text: style 1 gives "1".
        const Json document = {{"ret", 1},
                               {"list", Json::array({{{"key", "style"}, {"setting", std::to_string(style)}}})}};
        const std::string name = QNAppSetting::appSettingFileName();
        ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name);
        // The settings are reloaded after the archive is written, so the style takes effect before
        // the list is created.
        QNAppSetting::standardSetting().updateData();
        QNVUrlCacher().insertUrlStr(cacheKey, hotReply(topics));
        auto& loader = pf::ImageLoader::shared();
        // Writes a PNG of the given size at the loader's disk path, then reads it back to place it
        // in the memory cache.
        auto keep = [&](const std::string& url, pf::Size size) {
            auto image = pf::Image::withColor(pf::Color::rgb255(90, 140, 200), size);
            pf::file::write(loader.diskPath(url), image->pngData());
            loader.cachedImage(url);
        };
        // Each of the three picture ids is cached at two sizes, 196 by 150 and 180 by 180, since
        // the two list styles ask for different ones.
        for (int k = 0; k < 3; ++k) {
            keep(ApiUrl::getImageUrlStrFromID(7000 + k, 196), {196, 150});
            keep(ApiUrl::getImageUrlStrFromID(7000 + k, 180), {180, 180});
        }
        // The avatar uses 9105, the tx_id every topic in the reply carries.
        keep(ApiUrl::getImageUrlStrFromID(9105, 64), {64, 64});
    }
    void open()
    {
        list = std::dynamic_pointer_cast<HotDotPindaoTableVC>(HotDotPindaoTableVC::create());
        window = pf::Window::create();
        // The list itself is the root, without a navigation controller around it.
        window->setRootViewController(list);
        window->makeKeyAndVisible();
    }
};

void BM_HomeHotListFirstPaintFromCache(benchmark::State& state)
{
    // range(0) is the style; 15 topics are cached.
    HotList fixture(int(state.range(0)), 15);
    for (auto _ : state) {
        fixture.open();
        fixture.window->layoutIfNeeded();
        auto surface = pf::renderView(*fixture.window, 2);
        benchmark::DoNotOptimize(surface);
        // Teardown runs paused, so each timed iteration covers only creation, layout and drawing.
        state.PauseTiming();
        fixture.window.reset();
        fixture.list.reset();
        pf::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    // The label only names the cell class for the style: 1 gives QNSarvoPostCell, anything else
    // PindaoHomeNewsCell.
    state.SetLabel(state.range(0) == 1 ? "QNSarvoPostCell" : "PindaoHomeNewsCell");
}
// Each benchmark runs once per style, 0 and 1.
BENCHMARK(BM_HomeHotListFirstPaintFromCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HomeHotListScrollStep(benchmark::State& state)
{
    HotList fixture(int(state.range(0)), 20);
    fixture.open();
    fixture.window->layoutIfNeeded();
    pf::renderView(*fixture.window, 2);
    // Scrolls in steps of 12 points over the 20 cached topics.
    runScrollSteps(state, *fixture.window, *fixture.list->tableView(), 12, 600);
    state.SetLabel(state.range(0) == 1 ? "QNSarvoPostCell" : "PindaoHomeNewsCell");
}
BENCHMARK(BM_HomeHotListScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
