// The photo wall: one 12-point scroll step of a wall of 30 tiles whose pictures are in the
// memory cache, laid out and drawn at 2x; and the waterfall layout of 1,000 tiles.

#include "bench/ScrollSteps.h"
#include "core/ApiUrl.h"
#include "core/Post.h"
#include "home/QNWaterfallVC.h"
#include "home/WaterfallLayout.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/Window.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using pf::Json;

// The wall's tiles as a page reply would give them, pictures of varied proportions.
Json wallTopic(int i)
{
    const std::string id = std::to_string(7000 + i);
    const int w = 600 + 120 * (i % 4), h = 600 + 100 * (i % 5);  // all within 2 : 1, so none is dropped
    return {{"post_id", 100 + i}, {"subject", "湖边的照片 " + std::to_string(i)}, {"img_list", {id}},
            {"img_wh", {{"w" + id, w}, {"h" + id, h}}}, {"read_num", 37 * i}, {"tx_id", 9100 + i % 5},
            {"create_time", 1.7e9 - 600 * i}};
}

void BM_PhotoWallScrollStep2x(benchmark::State& state)
{
    pf::test::TempHome home;
    pf::RunLoop::main().useManualClock(1.7e9);
    // Nothing listens there: the wall's own requests fail quietly; the pictures come from the cache.
    ApiUrl::setServerRoot("http://127.0.0.1:9");
    auto wall = QNWaterfallVC::create();
    auto window = pf::Window::create();
    window->setRootViewController(pf::NavigationController::create(wall));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto& loader = pf::ImageLoader::shared();
    const double column = 145;
    for (int i = 0; i < 30; ++i) {
        auto post = Post::getPostByJson(wallTopic(i), 60);
        wall->dataList.push_back(post);
        const pf::Size size = QNWaterfallVC::tileSizeForPost(*post);
        const double pictureHeight = WaterfallLayout::itemHeight(size, column) - 20 - 25;
        const std::string url = ApiUrl::getImageUrlStrFromID(7000 + i, static_cast<long>(column * 2));
        auto image = pf::Image::withColor(pf::Color::rgb255(20 + 7 * i, 120, 200), {column * 2, pictureHeight * 2});
        pf::file::write(loader.diskPath(url), image->jpegData(0.8));
        loader.cachedImage(url);
        const std::string avatar = ApiUrl::getImageUrlStrFromID(9100 + i % 5, 32);
        pf::file::write(loader.diskPath(avatar), pf::Image::withColor(pf::Color::rgb255(200, 90, 60), {32, 32})->pngData());
        loader.cachedImage(avatar);
    }
    auto collection = wall->collectionView();
    collection->reloadData();
    window->layoutIfNeeded();
    pf::renderView(*window, 2);
    runScrollSteps(state, *window, *collection, 12, collection->bounds().height());
    state.counters["tiles"] = static_cast<double>(wall->dataList.size());
    ApiUrl::setServerRoot("");
}
BENCHMARK(BM_PhotoWallScrollStep2x)->Unit(benchmark::kMillisecond);

// Sizes of 1,000 tiles (plain cells: only the layout is measured).
class ThousandTiles : public pf::CollectionViewDataSource, public WaterfallLayoutDelegate {
public:
    int numberOfItemsInSection(pf::CollectionView&, int) override { return 1000; }
    std::shared_ptr<pf::CollectionViewCell> cellForItemAtIndexPath(pf::CollectionView&, const pf::IndexPath&) override
    {
        return pf::CollectionViewCell::create();
    }
    pf::Size sizeForItemAtIndexPath(pf::CollectionView&, WaterfallLayout&, const pf::IndexPath& path) override
    {
        return {300.0 + 40 * (path.row % 7), 300.0 + 55 * (path.row % 9)};
    }
};

void BM_WaterfallLayoutOf1000Tiles(benchmark::State& state)
{
    auto tiles = std::make_shared<ThousandTiles>();
    auto layout = WaterfallLayout::create();
    layout->setSectionInset({10, 10, 10, 10});
    auto view = pf::CollectionView::create({0, 0, 320, 568}, layout);
    view->setDataSource(tiles);
    view->setDelegate(tiles);
    view->reloadData();
    for (auto _ : state) {
        layout->prepareLayout();
        benchmark::DoNotOptimize(layout->collectionViewContentSize());
    }
}
BENCHMARK(BM_WaterfallLayoutOf1000Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace
