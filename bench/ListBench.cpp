// A paged list on the list base with 200 rows of topic cells, scrolled to its end: one pull-up
// that appends a page of 15 rows, from the footer starting to the list laid out and its first
// frame drawn at 2x (the band's return to idle included).

#include "core/QNVRefreshTableVC.h"
#include "core/RefreshFooterView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace {

// A list as the home lists are written: rows, a topic cell, and a page per pull-up (answered at
// once here, so that only the list's own work is measured).
class BenchList : public QNVRefreshTableVC {
public:
    static std::shared_ptr<BenchList> create() { return std::shared_ptr<BenchList>(new BenchList()); }
    std::vector<std::string> rows;
    pf::ImagePtr avatar = pf::Image::render({40, 40}, 2, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.13, 0.76, 0.63);
        cairo_arc(cr, 20, 20, 18, 0, 6.2832);
        cairo_fill(cr);
    });

    void viewDidLoad() override
    {
        QNVRefreshTableVC::viewDidLoad();
        addFooter();
    }
    void beginRefreshing(RefreshBaseView& view) override
    {
        const std::size_t from = rows.size();
        for (std::size_t i = from; i < from + 15; ++i)
            rows.push_back("话题 " + std::to_string(i) + "：湖边的故事，从这里开始");
        tableView()->reloadData();
        view.endRefreshing();
    }
    int numberOfRowsInSection(pf::TableView&, int) override { return static_cast<int>(rows.size()); }
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return 72; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, const pf::IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("QNSarvoPostCell");
        if (!cell)
            cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "QNSarvoPostCell");
        cell->imageView()->setImage(avatar);
        cell->textLabel()->setText(rows[static_cast<std::size_t>(ip.row)]);
        cell->detailTextLabel()->setText("回复 " + std::to_string(ip.row * 3) + " · 阅读 " + std::to_string(ip.row * 41));
        return cell;
    }

protected:
    BenchList() = default;
};

void BM_ListPullUpAppends15Rows2x(benchmark::State& state)
{
    pf::RunLoop::main().useManualClock(1000);
    auto window = pf::Window::create();
    auto list = BenchList::create();
    window->setRootViewController(list);
    window->makeKeyAndVisible();
    for (auto _ : state) {
        state.PauseTiming();
        list->rows.resize(200);
        for (std::size_t i = 0; i < 200; ++i)
            list->rows[i] = "话题 " + std::to_string(i) + "：湖边的故事，从这里开始";
        auto table = list->tableView();
        table->reloadData();
        window->layoutIfNeeded();
        table->setContentOffset(table->maximumContentOffset());
        pf::renderView(*window, 2);
        state.ResumeTiming();

        list->footer->beginRefreshing();
        pf::RunLoop::main().advance(0.3);
        window->layoutIfNeeded();
        auto surface = pf::renderView(*window, 2);
        benchmark::DoNotOptimize(surface.get());
    }
    state.counters["rows"] = static_cast<double>(list->rows.size());
}
BENCHMARK(BM_ListPullUpAppends15Rows2x)->Unit(benchmark::kMillisecond);

}  // namespace
