// The topic page with 20 replies (faces, links, phone numbers) and 10 pictures already in the
// image cache, at scale 2: the layout and first render after the topic's reply, and one scroll
// step of the reply list.
#include <benchmark/benchmark.h>

#include "bench/ScrollSteps.h"
#include "core/ApiUrl.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/Font.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"
#include "reading/PostViewController.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/support/TempHome.h"

namespace {

using pf::Json;

// Builds the server's answer to the topic request as the page reads it: a header whose text mixes
// a face tag, a link and a phone number and shows pictures 5000 and 5001, then 20 replies with one
// sub-reply each. Between the header and the first eight replies, each of the ten picture ids 5000
// to 5009 is shown once.
Json topicReply()
{
    Json wh = Json::object();
    std::string content = "周末湖边见[f012]，路线见 http://www.qinghu.cn/route?id=7 电话13812345678\n";
    for (int i = 0; i < 10; ++i) {
        const std::string id = std::to_string(5000 + i);
        // The header carries sizes for all ten ids, each 40 wider than the last: w5000 is 400,
        // w5003 is 520, every height 300. The header's own text shows only the first two.
        wh["w" + id] = 400 + 40 * i;
        wh["h" + id] = 300;
        if (i < 2)
            content += "[img:" + id + "]\n";
    }
    Json list = Json::array();
    for (int i = 0; i < 20; ++i) {
        std::string text = "第" + std::to_string(i + 1) + "楼[f001][f005] 看看 www.qinghu.cn/p/" + std::to_string(i) +
                           " 有事打0571-87654321，周末一起去湖边走走吧。";
        Json reply = {{"reply_id", 100 + i}, {"uid", 5},         {"user_name", "湖畔"}, {"tx_id", 9},
                      {"content", text},     {"layer", i + 1},   {"praise_num", i},    {"reply_time", 1700000000}};
        // Replies 1 to 8 each add one picture, ids 5002 to 5009, sized 400 by 300 in their own
        // img_wh. This is the size the fixture uses when it stores those ids.
        if (i < 8) {
            const std::string id = std::to_string(5002 + i);
            reply["content"] = text + "\n[img:" + id + "]";
            reply["img_wh"] = {{"w" + id, 400}, {"h" + id, 300}};
        }
        reply["sub_list"] = Json::array({{{"sub_id", i}, {"uid", 7}, {"user_name", "小满"}, {"content", "同意[f002]"},
                                          {"reply_time", 1700000000}}});
        list.push_back(reply);
    }
    return {{"ret", 1},      {"post_id", "123"},  {"subject", "周末湖边"}, {"content", content}, {"img_wh", wh},
            {"user_name", "湖畔"}, {"kind", "湖畔闲话"}, {"kind_id", 101},       {"read_num", 356},   {"list", list}};
}

struct Page {
    pf::test::TempHome home;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<PostViewController> page;
    // Built once per fixture and handed to every iteration unchanged.
    Json reply = topicReply();

    Page()
    {
        // The main run loop's clock is set by hand from a fixed start rather than read from the
        // system.
        pf::RunLoop::main().useManualClock(1.7e9);
        // Nothing listens there: the page's own requests fail quietly; the pictures come
        // from the cache.
        ApiUrl::setServerRoot("http://127.0.0.1:9");
        // The ten pictures on disk under the addresses the segment views ask for (header
        // measured for 300 points, replies for the reply column), then warmed into memory.
        auto& loader = pf::ImageLoader::shared();
        for (int i = 0; i < 10; ++i) {
            const std::string id = std::to_string(5000 + i);
            // The size the page will see for each id: the header's sizes for 5000 and 5001 (400
            // and 440 wide), and 400 by 300 for the reply pictures.
            const Json wh = {{"w" + id, i < 2 ? 400 + 40 * i : 400}, {"h" + id, 300}};
            for (double width : {300.0, pf::kScreenWidth - 72}) {
                // The lone tag parses to one segment. It is measured with the page's font size 17
                // and line space 6 at this width, and its rect is the size the view will ask the
                // server for.
                auto segments = QNCoreTextRegularMatch::arrayFromString("[img:" + id + "]").value();
                QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
                    segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(wh), pf::Font::systemFontOfSize(17), 6,
                    width);
                const pf::Rect rect = segments[0]->rect;
                // The request size is the measured size times 1.2, truncated to whole numbers. It
                // has to match the view's own request, or the file on disk is not found.
                const std::string url = ApiUrl::getImageUrlStrFromID(5000 + i, static_cast<long>(rect.size.width * 1.2),
                                                                     static_cast<long>(rect.size.height * 1.2));
                // A plain colour image of the measured size; its red channel is 25 * i, so the ten
                // images differ (0 to 225).
                auto image = pf::Image::withColor(pf::Color::rgb255(25 * i, 120, 200), {rect.size.width, rect.size.height});
                pf::file::write(loader.diskPath(url), image->pngData());
                loader.cachedImage(url);
            }
        }
    }

    // A fresh page on screen in a navigation controller, its topic not yet answered.
    void open()
    {
        // Each call makes a new controller and window, and the shared pointers drop the previous
        // iteration's pair.
        page = PostViewController::create();
        page->postID = "123";
        window = pf::Window::create();
        window->setRootViewController(pf::NavigationController::create(page));
        window->makeKeyAndVisible();
    }
};

void BM_TopicPageFirstLayoutAndRender(benchmark::State& state)
{
    Page fixture;
    for (auto _ : state) {
        // Building the screen and its first empty layout stay outside the timing. Only the reply's
        // arrival and the 2x render are measured.
        state.PauseTiming();
        fixture.open();
        fixture.window->layoutIfNeeded();
        state.ResumeTiming();
        fixture.page->loadedPostInfo(fixture.reply);
        auto surface = pf::renderView(*fixture.window, 2);
        benchmark::DoNotOptimize(surface);
    }
}
BENCHMARK(BM_TopicPageFirstLayoutAndRender)->Unit(benchmark::kMillisecond);

void BM_TopicPageScrollStep(benchmark::State& state)
{
    Page fixture;
    fixture.open();
    fixture.page->loadedPostInfo(fixture.reply);
    pf::renderView(*fixture.window, 2);
    // The page is answered and drawn once before the timed scroll steps, so they run over the
    // filled table.
    runScrollSteps(state, *fixture.window, *fixture.page->tableView(), 10, 400);
}
BENCHMARK(BM_TopicPageScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace
