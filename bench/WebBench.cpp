// The scanner reads every camera frame under its window, so one read must stay well inside a
// frame's time; the reading history is searched on every topic and channel opened.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "app/sample-media/QRPicture.h"
#include "platform/media/QRCodeReader.h"
#include "tests/support/TempHome.h"
#include "web/CSHistory.h"

namespace {

// A 2x frame of the phone screen: its read window is 440 x 440 pixels.
void BM_ScanFrameWindow(benchmark::State& state)
{
    const bool withCode = state.range(0) != 0;
    auto frame = withCode ? pf::test::qrPicture("http://127.0.0.1:8765/bbs/ulmapp_qinghu/post/50001", {640, 1136},
                                                {110, 358, 420, 420})
                          : pf::Image::render({640, 1136}, 1, [](cairo_t* cr) {
                                // A grey room: no code anywhere.
                                cairo_set_source_rgb(cr, 0.6, 0.62, 0.58);
                                cairo_paint(cr);
                            });
    // The scanner's window: 220 x 220 points in the middle of the screen, 440 x 440 pixels.
    const pf::Rect crop{100.0 / 640, 348.0 / 1136, 440.0 / 640, 440.0 / 1136};
    bool read = false;
    for (auto _ : state) {
        auto bytes = pf::QRCodeReader::read(frame, crop);
        read = bytes.has_value();
        benchmark::DoNotOptimize(bytes);
    }
    if (read != withCode)
        state.SkipWithError("unexpected read");
}
BENCHMARK(BM_ScanFrameWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A full history of 1,000 entries, asked for an entry it does not hold (the whole walk).
void BM_HistoryHasLog(benchmark::State& state)
{
    pf::test::TempHome home;
    for (int i = 0; i < 1000; ++i)
        CSHistory::addCSLog(i % 2 ? CSHistory::getPostLog(pf::Json(100000 + i), "话题 " + std::to_string(i))
                                  : CSHistory::getPindaoLog(pf::Json(200000 + i), "频道 " + std::to_string(i)));
    const auto missing = CSHistory::getPostLog(pf::Json(99), "没有的话题");
    bool found = true;
    for (auto _ : state) {
        found = CSHistory::hasCSLog(missing);
        benchmark::DoNotOptimize(found);
    }
    if (found || CSHistory::getCSHistors().size() != 1000)
        state.SkipWithError("history not as built");
}
BENCHMARK(BM_HistoryHasLog)->Unit(benchmark::kMillisecond);

}  // namespace
