// A personal page with 15 topic rows painted from the reply cache and its avatar in the memory
// cache, 320 by 568 at 2x: the page laid out and drawn, and one scroll step of its topic list
// that starts the header's slide (the list's scroll, the page's move, one animation frame laid
// out and drawn).
#include <benchmark/benchmark.h>

#include "app/client/ClientScreens.h"
#include "core/ApiUrl.h"
#include "core/QNVUrlCacher.h"
#include "core/SQLDataBase.h"
#include "core/Screens.h"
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
#include "users/PersonageSlideBackgroundView.h"
#include "users/PersonageSlideVC.h"
#include "users/PersonageTopicTableVC.h"

namespace {

using pf::Json;

// Builds `count` topics of user 10002: content alternates empty and filled by i % 2, praises grow
// by 12 per topic and each one is an hour older than the one before.
Json topicsReply(int count)
{
    static const char* titles[] = {"今天早上湖边的雾好大，对岸的亭子只看得见一个尖顶", "老街口那家手工面馆重新开张了",
                                   "【作品】秋天的青湖", "周末骑行团招新，一起绕湖一圈，新手友好，七点湖边集合"};
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"post_id", 2000 + i}, {"subject", titles[i % 4]}, {"content", i % 2 ? "湖边的风很舒服" : ""},
                        {"kind", "湖畔闲话"}, {"praise_num", 12 * i}, {"reply_num", i}, {"uid", 10002},
                        {"create_time", 1700000000 - 3600 * i}});
    return {{"ret", 1}, {"list", list}};
}

struct Page {
    pf::test::TempHome home;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<PersonageSlideVC> page;

    Page()
    {
        pf::RunLoop::main().useManualClock(1.7e9);
        // Nothing listens there: the page's own requests fail quietly.
        ApiUrl::setServerRoot("http://127.0.0.1:9");
        // Registers the client's screens before any page is built.
        Screens::setInstallList(installClientScreens);
        Screens::installAll();
        // The signed-in user is 10001 viewing 10002, which is why the user-info cache key carries
        // both uid:10001 and to_uid:10002.
        SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "bench"}});
        QNVUrlCacher().insertUrlStr("lbbs/user_posts#uid:10002", topicsReply(15));
        QNVUrlCacher().insertUrlStr("sns/get_user_info_dv#uid:10001#to_uid:10002",
                                    {{"ret", 1}, {"name", "周明"}, {"tx_id", 9102}, {"last_time", 1700000000}});
        auto& loader = pf::ImageLoader::shared();
        // Avatar id 9102 at 160, the same tx_id the cached user info names, written to disk and
        // read into the memory cache.
        const std::string avatar = ApiUrl::getImageUrlStrFromID(9102, 160);
        pf::file::write(loader.diskPath(avatar), pf::Image::withColor(pf::Color::rgb255(90, 140, 200), {160, 160})->pngData());
        loader.cachedImage(avatar);
    }
    // open() ends with a layout, so in the first benchmark the layout is timed as part of opening.
    void open()
    {
        page = PersonageSlideVC::initWithUserId("10002");
        window = pf::Window::create();
        window->setRootViewController(pf::NavigationController::create(page));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    // The window is released before the page, then the run loop drains what the closed page left
    // queued.
    void close()
    {
        window.reset();
        page.reset();
        pf::RunLoop::main().runUntilIdle();
    }
};

void BM_PersonalPageLayoutAndRender(benchmark::State& state)
{
    Page fixture;
    for (auto _ : state) {
        fixture.open();
        auto surface = pf::renderView(*fixture.window, 2);
        benchmark::DoNotOptimize(surface);
        state.PauseTiming();
        fixture.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PersonalPageLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_PersonalPageScrollStepMovingTheHeader(benchmark::State& state)
{
    Page fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.open();
        pf::renderView(*fixture.window, 2);
        // The first page of the sliding controller is taken as the topic list; the drag start is
        // sent by hand so the following offset change is treated as a finger scroll.
        auto topics = std::dynamic_pointer_cast<PersonageTopicTableVC>(fixture.page->viewControllers()[0]);
        auto table = topics->tableView();
        topics->scrollViewWillBeginDragging(*table);
        state.ResumeTiming();

        table->setContentOffset({0, 12});  // past 10: the header starts sliding away
        // One 60 Hz frame of the clock lets the header's slide animation take its first step.
        pf::RunLoop::main().advance(1.0 / 60);
        fixture.window->layoutIfNeeded();
        auto surface = pf::renderView(*fixture.window, 2);
        benchmark::DoNotOptimize(surface);

        // The page is rebuilt each iteration, untimed, so every step starts from offset 0 with the
        // header in place.
        state.PauseTiming();
        fixture.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PersonalPageScrollStepMovingTheHeader)->Unit(benchmark::kMillisecond);

}  // namespace
