// The doodle pad redraws its whole drawing at every finger move: 200 strokes of 50 points on
// the 320 x 260 pad, one move frame drawn at 2x.

#include "platform/ui/Rendering.h"
#include "writing/DrawPad.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>

namespace {

void BM_DoodleMoveFrame(benchmark::State& state)
{
    auto pad = DrawPad::create({0, 0, 320, 260});
    pad->setBackgroundColor(pf::Color::white());
    for (int s = 0; s < 200; ++s) {
        pad->setLineColor(s % DrawPad::kColorCount);
        pad->setlineWidth(s % DrawPad::kWidthCount);
        for (int i = 0; i < 50; ++i)
            pad->addPoint({10 + std::fmod(s * 7.0 + i * 5.9, 300), 10 + std::fmod(s * 3.1 + i * 4.7 + 20 * std::sin(i / 5.0), 240)});
        pad->endStroke();
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 520);
    int step = 0;
    for (auto _ : state) {
        pad->addPoint({160.0 + step % 50, 130.0 + step % 30});
        ++step;
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        pad->renderInContext(cr);
        cairo_destroy(cr);
        benchmark::DoNotOptimize(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DoodleMoveFrame)->Unit(benchmark::kMillisecond);

}  // namespace
