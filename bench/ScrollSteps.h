#pragma once

#include <benchmark/benchmark.h>

#include "platform/ui/Rendering.h"
#include "platform/ui/ScrollView.h"

// One scroll frame per iteration: `scroller` moves down by `step` points (back to the top once
// fewer than `tail` points of content are left below), and `window` is laid out and drawn at 2x.
inline void runScrollSteps(benchmark::State& state, pf::View& window, pf::ScrollView& scroller, double step,
                           double tail)
{
    double y = 0;
    for (auto _ : state) {
        y += step;
        if (y > scroller.contentSize().height - tail)
            y = 0;
        scroller.setContentOffset({0, y});
        window.layoutIfNeeded();
        auto surface = pf::renderView(window, 2);
        benchmark::DoNotOptimize(surface);
    }
}
