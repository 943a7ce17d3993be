// A list screen of 20 rows, each with a picture, a title and a grey detail line, on the
// phone's screen at 2x: building, laying out and drawing it, and one step of a scroll.
// The argument is the row height: 64 points shows 9 rows at once, 28 shows all 20. The
// shapings counter is the number of texts shaped per frame (labels keep theirs).

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PangoContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>

using namespace pf;

namespace {

class Screen : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Screen(double rowHeight) : rowHeight_(rowHeight)
    {
        picture_ = Image::render({40, 40}, 2, [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0.13, 0.76, 0.63);
            cairo_arc(cr, 20, 20, 18, 0, 6.2832);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, 12, 12, 16, 16);
            cairo_fill(cr);
        });
    }
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("topic");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "topic");
        cell->imageView()->setImage(picture_);
        cell->textLabel()->setText("话题 " + std::to_string(ip.row) + ": a topic title that runs on");
        cell->detailTextLabel()->setText("回复 " + std::to_string(ip.row * 7) + " · 12-14 09:30");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return rowHeight_; }

private:
    double rowHeight_;
    ImagePtr picture_;
};

struct Fixture {
    explicit Fixture(double rowHeight)
    {
        RunLoop::main().useManualClock(1000);
        screen = std::make_shared<Screen>(rowHeight);
        window = Window::create();
        table = TableView::create(screenBounds());
        window->addSubview(table);
        table->setDataSource(screen);
        table->setDelegate(screen);
    }
    // One frame of a drag: 12 points on, turning back at either end.
    void scrollStep()
    {
        y += step;
        if (y > table->maximumContentOffset().y || y < 0) {
            step = -step;
            y += 2 * step;
        }
        table->setContentOffset({0, y});
    }
    std::shared_ptr<Screen> screen;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    double y = 0, step = 12;
};

void BM_TableBuildLayoutAndRender2x(benchmark::State& state)
{
    for (auto _ : state) {
        Fixture f(static_cast<double>(state.range(0)));
        f.table->reloadData();
        auto surface = renderView(*f.window, 2);
        benchmark::DoNotOptimize(surface.get());
    }
}
BENCHMARK(BM_TableBuildLayoutAndRender2x)->Arg(64)->Arg(28)->Unit(benchmark::kMillisecond);

void BM_TableRender2x(benchmark::State& state)
{
    Fixture f(static_cast<double>(state.range(0)));
    f.table->reloadData();
    renderView(*f.window, 2);
    const auto shapings = shapingCount();
    for (auto _ : state) {
        auto surface = renderView(*f.window, 2);
        benchmark::DoNotOptimize(surface.get());
    }
    state.counters["shapings"] = benchmark::Counter(static_cast<double>(shapingCount() - shapings),
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TableRender2x)->Arg(64)->Arg(28)->Unit(benchmark::kMillisecond);

// One frame of a drag: cells leave, reused cells come in, the screen is laid out and drawn.
void BM_TableScrollStep2x(benchmark::State& state)
{
    Fixture f(static_cast<double>(state.range(0)));
    f.table->reloadData();
    renderView(*f.window, 2);
    const auto shapings = shapingCount();
    for (auto _ : state) {
        f.scrollStep();
        auto surface = renderView(*f.window, 2);
        benchmark::DoNotOptimize(surface.get());
    }
    state.counters["shapings"] = benchmark::Counter(static_cast<double>(shapingCount() - shapings),
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TableScrollStep2x)->Arg(64)->Unit(benchmark::kMillisecond);

// The same step without drawing: what scrolling itself costs.
void BM_TableScrollStepLayoutOnly(benchmark::State& state)
{
    Fixture f(64);
    f.table->reloadData();
    for (auto _ : state) {
        f.scrollStep();
        f.window->layoutIfNeeded();
    }
}
BENCHMARK(BM_TableScrollStepLayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
