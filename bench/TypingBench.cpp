// The cost of a long text that wraps, written as words (argument 0) or as one run without a
// blank (argument 1, a key held down or a long link): a key typed at the end of the text in a
// text view and the view drawn, as the window does per key, beside bare Pango laying out and
// drawing the same text (the floor); a label and the topic page's body with the same texts.
// The bars: with one run, no more than 1.5 times the cost with words; with words, a key no more
// than the floor.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "bench/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PangoContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "reading/QNRichTextView.h"

namespace {

constexpr double kWidth = 300;

// "abcdefghij" over and over, as an input method delivers held keys; with words, every tenth
// letter is a blank.
std::string typed(std::int64_t length, bool oneRun)
{
    std::string s;
    for (std::int64_t i = 0; i < length; ++i)
        s += !oneRun && i % 10 == 9 ? ' ' : static_cast<char>('a' + i % 10);
    return s;
}

bool oneRun(const benchmark::State& state)
{
    return state.range(1) != 0;
}

using bench::Canvas;

// The view drawn as the window draws it: scrolled to where it shows.
void drawScrolled(pf::TextView& view, const Canvas& canvas)
{
    cairo_save(canvas.cr);
    cairo_translate(canvas.cr, -view.bounds().x(), -view.bounds().y());
    view.draw(canvas.cr, view.bounds());
    cairo_restore(canvas.cr);
}

// The floor: bare Pango laying out the whole text at the width of the text view's text and
// drawing it, wrapped at words and, where a word does not fit a line, at characters.
void BM_BarePangoWrappedText(benchmark::State& state)
{
    const std::string text = typed(state.range(0), oneRun(state));
    auto font = pf::Font::systemFontOfSize(15);
    Canvas canvas(kWidth, 200);
    for (auto _ : state) {
        PangoLayout* layout = pf::newPangoLayout();
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        pango_layout_set_font_description(layout, font->description());
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(layout, static_cast<int>((kWidth - 10) * PANGO_SCALE));
        cairo_move_to(canvas.cr, 5, 8);
        pango_cairo_show_layout(canvas.cr, layout);
        benchmark::DoNotOptimize(pango_layout_get_line_count(layout));
        g_object_unref(layout);
    }
}
BENCHMARK(BM_BarePangoWrappedText)
    ->Args({100, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// One key typed at the end of the text in a text view being edited, then the view drawn as the
// window draws it (scrolled to the caret).
void BM_TextViewKeyAtEnd(benchmark::State& state)
{
    auto view = pf::TextView::create({0, 0, kWidth, 200});
    view->setFont(pf::Font::systemFontOfSize(15));
    view->setText(typed(state.range(0), oneRun(state)));
    view->becomeFirstResponder();
    Canvas canvas(kWidth, 200);
    for (auto _ : state) {
        view->insertText(oneRun(state) ? "a" : " ");
        drawScrolled(*view, canvas);
        state.PauseTiming();
        view->deleteBackward();
        state.ResumeTiming();
    }
    state.counters["height"] = view->contentSize().height;
}
BENCHMARK(BM_TextViewKeyAtEnd)
    ->Args({100, 0})->Args({100, 1})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// Ten keys that queued up while the client was busy, then a frame: typed one by one (argument
// 2: 0) or, as the desktop's keyboard types them, as one text (1).
void BM_TextViewTenQueuedKeys(benchmark::State& state)
{
    auto view = pf::TextView::create({0, 0, kWidth, 200});
    view->setFont(pf::Font::systemFontOfSize(15));
    const std::string text = typed(state.range(0), oneRun(state));
    const bool together = state.range(2) != 0;
    Canvas canvas(kWidth, 200);
    for (auto _ : state) {
        state.PauseTiming();
        view->setText(text);
        view->becomeFirstResponder();
        state.ResumeTiming();
        if (together) {
            view->insertText("abcdefghij");
        } else {
            for (char key : std::string("abcdefghij"))
                view->insertText(std::string(1, key));
        }
        drawScrolled(*view, canvas);
    }
}
BENCHMARK(BM_TextViewTenQueuedKeys)
    ->Args({10000, 0, 0})->Args({10000, 0, 1})->Unit(benchmark::kMillisecond);

// A label of as many lines as it takes given the text, measured and drawn.
void BM_LabelWithLongText(benchmark::State& state)
{
    const std::string text = typed(state.range(0), oneRun(state));
    auto font = pf::Font::systemFontOfSize(15);
    Canvas canvas(kWidth, 200);
    for (auto _ : state) {
        auto label = pf::Label::create({0, 0, kWidth, 0});
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setText(text);
        const pf::Size size = label->sizeThatFits({kWidth, 1e6});
        label->setFrame({0, 0, kWidth, size.height});
        label->draw(canvas.cr, label->bounds());
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_LabelWithLongText)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The topic page's body with the text: measured, then drawn whole in a view of that height.
void BM_TopicBodyWithLongText(benchmark::State& state)
{
    const std::string text = typed(state.range(0), oneRun(state));
    auto font = pf::Font::systemFontOfSize(17);
    Canvas canvas(kWidth, 200);
    for (auto _ : state) {
        QNRichTextView::forgetMeasuredTexts();
        const pf::Rect measured = QNRichTextView::boundingRectWithSize({kWidth, 1e6}, font, text, 6);
        auto view = QNRichTextView::create({0, 0, kWidth, measured.height()});
        view->setLineSpace(6);
        view->setText(text);
        view->draw(canvas.cr, view->bounds());
        benchmark::DoNotOptimize(view->runRectDictionary.size());
    }
}
BENCHMARK(BM_TopicBodyWithLongText)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
