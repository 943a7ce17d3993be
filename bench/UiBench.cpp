/*
 * Measures one composed screen two ways: a full layout pass and a render at scale 2.
 * ComposedScreen builds the controller, its navigation controller, the window and twelve rows
 * once, and lays them out before any benchmark iteration. Each iteration first calls invalidate,
 * which marks the controller's view and every row's subviews as needing layout. That way every
 * pass does the same work rather than finding nothing to redo.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace pf;

namespace {

// A settings-like screen: a navigation bar and twelve rows, each a title, a detail line and
// a button, in a tab-less navigation controller.
struct ComposedScreen {
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> vc;
    std::vector<std::shared_ptr<View>> rows;

    ComposedScreen()
    {
        RunLoop::main().useManualClock();
        vc = ViewController::create();
        vc->setTitle("设置");
        auto nav = NavigationController::create(vc);
        window = Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        for (int i = 0; i < 12; ++i) {
            // Rows are 42 points tall, stacked from y 64: row 0 starts at 64 and row 11 at 526, so
            // the last ends at 568.
            auto row = View::create({0, 64.0 + i * 42, 320, 42});
            // Odd rows are white and even rows a light grey.
            row->setBackgroundColor(i % 2 ? Color::white() : Color::white(0.96));
            auto title = Label::create({15, 4, 200, 20});
            title->setText("第" + std::to_string(i + 1) + "项 Community settings");
            title->setFont(Font::systemFontOfSize(15));
            auto detail = Label::create({15, 24, 200, 14});
            detail->setText("说明文字 detail text that is long enough to be cut at the end");
            detail->setFont(Font::systemFontOfSize(11));
            detail->setTextColor(Color::gray());
            auto button = Button::buttonWithType(ButtonType::System);
            button->setFrame({230, 6, 80, 30});
            button->setTitle("打开", ControlState::Normal);
            button->setCornerRadius(4);
            button->setBorderWidth(1);
            button->setBorderColor(Color::rgb255(0, 122, 255));
            row->addSubview(title);
            row->addSubview(detail);
            row->addSubview(button);
            vc->view()->addSubview(row);
            rows.push_back(row);
        }
        window->layoutIfNeeded();
    }
    void invalidate()
    {
        // The rows themselves are not marked, only the controller's view and each row's title,
        // detail and button.
        vc->view()->setNeedsLayout();
        for (auto& r : rows)
            for (auto& s : r->subviews())
                s->setNeedsLayout();
    }
};

void BM_LayoutComposedScreen(benchmark::State& state)
{
    ComposedScreen screen;
    for (auto _ : state) {
        screen.invalidate();
        screen.window->layoutIfNeeded();
    }
}
BENCHMARK(BM_LayoutComposedScreen)->Unit(benchmark::kMicrosecond);

void BM_RenderComposedScreen2x(benchmark::State& state)
{
    ComposedScreen screen;
    for (auto _ : state) {
        // Invalidated like the layout benchmark, so both start each iteration from the same marked
        // views.
        screen.invalidate();
        auto surface = renderView(*screen.window, 2);
        benchmark::DoNotOptimize(surface.get());
    }
}
BENCHMARK(BM_RenderComposedScreen2x)->Unit(benchmark::kMillisecond);

}  // namespace
