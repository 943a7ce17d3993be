// The cost of rich text and of records: a long topic body measured and drawn at the width of
// the topic page (beside bare Pango doing the same, the floor), its faces, a post made only of
// faces, and a list reply parsed into topic records.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "bench/Canvas.h"
#include "core/Post.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/PangoContext.h"
#include "platform/text/Utf16.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "reading/QNRichTextRunEmoji.h"
#include "reading/QNRichTextView.h"

namespace {

// About 5,000 characters of Chinese and Latin text with 50 emoticon keys, 20 links and 10
// phone numbers spread through it.
std::string topicBody()
{
    static const std::string body = [] {
        const std::string filler = "周末去湖边走走，天气很好，风也不大。We walked along the lake. ";
        std::string s;
        int faces = 0, links = 0, phones = 0;
        for (int i = 0; pf::utf16::length(s) < 5000; ++i) {
            s += filler;
            if (faces < 50) {
                char key[8];
                std::snprintf(key, sizeof key, "[f%03d]", (faces * 7) % 106);
                s += key;
                ++faces;
            }
            if (i % 3 == 0 && links < 20) {
                s += " http://www.qinghu.cn/post/" + std::to_string(1000 + links) + " ";
                ++links;
            }
            if (i % 6 == 0 && phones < 10) {
                s += "电话1381234" + std::to_string(5000 + phones) + "，";
                ++phones;
            }
        }
        return s;
    }();
    return body;
}

constexpr double kBodyWidth = 300;
constexpr double kLineSpace = 6;
constexpr double kScale = 2;

double measuredBodyHeight()
{
    QNCoreText segment;
    segment.string = topicBody();
    return QNCoreTextGetSize::coreTextSizeFromCoreText(segment, std::nullopt, pf::Font::systemFontOfSize(17), kLineSpace,
                                                       kBodyWidth)
        .height;
}

// The body in a view as the topic page makes it.
std::shared_ptr<QNRichTextView> bodyView(double height)
{
    auto view = QNRichTextView::create({0, 0, kBodyWidth, height});
    view->setTextColor(pf::Color::rgb255(50, 55, 62));
    view->setLineSpace(kLineSpace);
    view->setText(topicBody());
    return view;
}

// A surface at 2x for the whole body.
struct Canvas : bench::Canvas {
    explicit Canvas(double heightPoints) : bench::Canvas(kBodyWidth, heightPoints) {}
};

// The floor: bare Pango shaping the same body at the same width, font and spacing and drawing
// all of it, with no runs, no faces and nothing kept.
void BM_BarePangoTopicBody(benchmark::State& state)
{
    const std::string body = topicBody();
    auto font = pf::Font::systemFontOfSize(17);
    Canvas canvas(measuredBodyHeight() + 40);
    for (auto _ : state) {
        PangoLayout* layout = pf::newPangoLayout();
        pango_layout_set_text(layout, body.data(), static_cast<int>(body.size()));
        pango_layout_set_font_description(layout, font->description());
        pango_layout_set_spacing(layout, static_cast<int>(kLineSpace * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        pango_layout_set_width(layout, static_cast<int>(kBodyWidth * PANGO_SCALE));
        cairo_move_to(canvas.cr, 0, 0);
        pango_cairo_show_layout(canvas.cr, layout);
        benchmark::DoNotOptimize(pango_layout_get_line_count(layout));
        g_object_unref(layout);
    }
}
BENCHMARK(BM_BarePangoTopicBody)->Unit(benchmark::kMillisecond);

// Measuring alone, from scratch each time: runs found and the text shaped.
void BM_MeasureTopicBody(benchmark::State& state)
{
    const std::string body = topicBody();
    auto font = pf::Font::systemFontOfSize(17);
    for (auto _ : state) {
        QNRichTextView::forgetMeasuredTexts();
        pf::Rect r = QNRichTextView::boundingRectWithSize({kBodyWidth, 500 + 14.0 * 5000}, font, body, kLineSpace);
        benchmark::DoNotOptimize(r);
    }
    state.counters["chars"] = static_cast<double>(pf::utf16::length(body));
}
BENCHMARK(BM_MeasureTopicBody)->Unit(benchmark::kMillisecond);

// What the topic page does with a new body: measure it, then draw all of it once in a new
// view of the measured height (the bar: 1.3 times the bare-Pango floor).
void BM_MeasureAndFirstDrawTopicBody(benchmark::State& state)
{
    const double height = measuredBodyHeight();
    Canvas canvas(height);
    for (auto _ : state) {
        QNRichTextView::forgetMeasuredTexts();
        const double measured = measuredBodyHeight();
        auto view = bodyView(measured);
        view->draw(canvas.cr, view->bounds());
        benchmark::DoNotOptimize(view->runRectDictionary.size());
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_MeasureAndFirstDrawTopicBody)->Unit(benchmark::kMillisecond);

// A view drawn once already, drawn again whole. Argument 7: every run kind; 5: links and phone
// numbers only, which shows what drawing the face pictures costs.
void BM_RedrawWholeTopicBody(benchmark::State& state)
{
    const double height = measuredBodyHeight();
    auto view = bodyView(height);
    view->setRunTypeList(static_cast<std::uint64_t>(state.range(0)));
    Canvas canvas(height);
    view->draw(canvas.cr, view->bounds());
    for (auto _ : state) {
        view->draw(canvas.cr, view->bounds());
        benchmark::DoNotOptimize(view->runRectDictionary.size());
    }
    state.counters["runs"] = static_cast<double>(view->runs.size());
    state.counters["height"] = height;
}
BENCHMARK(BM_RedrawWholeTopicBody)->Arg(7)->Arg(5)->Unit(benchmark::kMillisecond);

// One screen of the phone (320 x 568 points at 2x) showing the middle of the body, already
// measured and drawn: what a frame of the topic page costs the text (the bar: 1 ms).
void BM_RedrawOneScreenOfTopicBody(benchmark::State& state)
{
    const double height = measuredBodyHeight();
    auto view = bodyView(height);
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    cairo_t* cr = cairo_create(screen);
    cairo_scale(cr, kScale, kScale);
    const double top = std::floor(height / 2);
    auto frame = [&] {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 320, 568);
        cairo_clip(cr);
        cairo_translate(cr, 10, -top);
        view->draw(cr, {0, top, kBodyWidth, 568});
        cairo_restore(cr);
    };
    frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(view->runRectDictionary.size());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(screen);
}
BENCHMARK(BM_RedrawOneScreenOfTopicBody)->Unit(benchmark::kMillisecond);

// The 50 faces of the body painted where the view puts them (the bar: 0.3 ms).
void BM_PaintFacesOfTopicBody(benchmark::State& state)
{
    const double height = measuredBodyHeight();
    auto view = bodyView(height);
    Canvas canvas(height);
    view->draw(canvas.cr, view->bounds());
    std::vector<std::pair<pf::Rect, QNRichTextRunPtr>> faces;
    for (const auto& area : view->runRectDictionary)
        if (area.second->isDrawSelf())
            faces.push_back(area);
    cairo_translate(canvas.cr, 0, height);
    cairo_scale(canvas.cr, 1, -1);
    for (auto _ : state) {
        for (const auto& [rect, run] : faces)
            run->drawRunWithRect(canvas.cr, rect);
    }
    state.counters["faces"] = static_cast<double>(faces.size());
}
BENCHMARK(BM_PaintFacesOfTopicBody)->Unit(benchmark::kMicrosecond);

// A post made only of face keys: finding the emoticon runs and replacing the keys, which must
// grow in step with the number of faces.
void BM_EmoticonRunsOfFacesOnly(benchmark::State& state)
{
    std::string keys;
    for (int i = 0; i < state.range(0); ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "[f%03d]", i % 106);
        keys += key;
    }
    for (auto _ : state) {
        pf::AttributedString s = QNRichTextView::createAttributedStringWithText(keys, pf::Font::systemFontOfSize(17), 6);
        auto runs = QNRichTextRunEmoji::runsForAttributedString(s);
        benchmark::DoNotOptimize(runs.size());
    }
    state.counters["bytes"] = static_cast<double>(keys.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EmoticonRunsOfFacesOnly)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SegmentAndMeasureTopic(benchmark::State& state)
{
    const std::string content = topicBody() + "\n[img:1001]\n" + topicBody().substr(0, 300) + "\n[yy:77:3000]\n";
    const pf::Json sizes = {{"w1001", 800}, {"h1001", 1200}};
    for (auto _ : state) {
        QNRichTextView::forgetMeasuredTexts();  // each item is measured once, when it comes in
        auto segments = *QNCoreTextRegularMatch::arrayFromString(content);
        QNCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            segments, QNCoreTextGetSize::coreTextImageHWsFromServerImageWHs(sizes));
        benchmark::DoNotOptimize(segments.back()->rect);
    }
}
BENCHMARK(BM_SegmentAndMeasureTopic)->Unit(benchmark::kMillisecond);

std::string topicListReply()
{
    pf::Json list = pf::Json::array();
    for (int i = 0; i < 20; ++i) {
        pf::Json images = pf::Json::array();
        pf::Json sizes = pf::Json::object();
        for (int k = 0; k < 1 + i % 5; ++k) {
            const std::string id = std::to_string(50000 + i * 10 + k);
            images.push_back(id);
            sizes["w" + id] = 200 + 97 * k;
            sizes["h" + id] = std::to_string(150 + 131 * k);
        }
        list.push_back({{"post_id", 900000 + i},
                        {"uid", std::to_string(3000 + i)},
                        {"post_flag", i % 4},
                        {"subject", "湖边的第" + std::to_string(i) + "个话题"},
                        {"content", "今天的湖面[f012]很平静，欢迎来玩 http://www.qinghu.cn/p/" + std::to_string(i)},
                        {"bbs_kind", "湖畔闲话"},
                        {"user_name", "湖友" + std::to_string(i)},
                        {"praise_num", i * 3},
                        {"reply_num", std::to_string(i * 7)},
                        {"create_time", 1699990000 - i * 3600},
                        {"img_id", 0},
                        {"tx_id", 7000 + i},
                        {"read_num", 100 + i},
                        {"act_time_info", nullptr},
                        {"url", ""},
                        {"kind_id", 101},
                        {"img_list", images},
                        {"img_wh", sizes}});
    }
    return pf::Json{{"ret", 1}, {"not_have", 0}, {"list", list}}.dump();
}

void BM_ParseTopicListReply(benchmark::State& state)
{
    const std::string reply = topicListReply();
    for (auto _ : state) {
        auto parsed = pf::json::parse(reply);
        std::vector<std::shared_ptr<Post>> posts;
        for (const auto& item : (*parsed)["list"])
            posts.push_back(Post::getPostByJson(item, 60));
        benchmark::DoNotOptimize(posts.data());
    }
    state.counters["bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseTopicListReply)->Unit(benchmark::kMicrosecond);

// A reply of 40,000 small objects, read plainly (0) and as the HTTP worker reads it, ready to
// stop when the client quits (1).
void BM_ParseLongListReply(benchmark::State& state)
{
    std::string reply = "{\"ret\":1,\"list\":[";
    for (int i = 0; i < 40000; ++i)
        reply += R"({"id":123456,"list":[1,2,3,{"a":null}]},)";
    reply += "{}]}";
    const bool stoppable = state.range(0) == 1;
    for (auto _ : state) {
        auto parsed = stoppable ? pf::json::parse(reply, [] { return true; }) : pf::json::parse(reply);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseLongListReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
