// The cost of rich text and of records: a long topic body measured and drawn at the width of
// the topic page, and a list reply parsed into topic records.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include "core/Post.h"
#include "platform/foundation/Json.h"
#include "platform/text/Utf16.h"
#include "reading/QNCoreTextGetSize.h"
#include "reading/QNCoreTextRegularMatch.h"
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

void BM_MeasureTopicBody(benchmark::State& state)
{
    const std::string body = topicBody();
    auto font = pf::Font::systemFontOfSize(17);
    for (auto _ : state) {
        pf::Rect r = QNRichTextView::boundingRectWithSize({300, 500 + 14.0 * 5000}, font, body, 6);
        benchmark::DoNotOptimize(r);
    }
    state.counters["chars"] = static_cast<double>(pf::utf16::length(body));
}
BENCHMARK(BM_MeasureTopicBody)->Unit(benchmark::kMillisecond);

void BM_DrawTopicBody(benchmark::State& state)
{
    const std::string body = topicBody();
    auto font = pf::Font::systemFontOfSize(17);
    const pf::Rect measured = QNRichTextView::boundingRectWithSize({300, 500 + 14.0 * 5000}, font, body, 6);
    auto view = QNRichTextView::create({0, 0, 300, std::ceil(measured.height())});
    view->setLineSpace(6);
    view->setText(body);
    // Argument 7: every run kind; 5: links and phone numbers only, which shows what drawing
    // the face pictures costs.
    view->setRunTypeList(static_cast<std::uint64_t>(state.range(0)));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, static_cast<int>(std::ceil(measured.height())) * 2);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    for (auto _ : state) {
        // Nothing is cached between drawings: string, runs, layout and hit areas are rebuilt.
        view->draw(cr, view->bounds());
        benchmark::DoNotOptimize(view->runRectDictionary.size());
    }
    state.counters["runs"] = static_cast<double>(view->runs.size());
    state.counters["height"] = measured.height();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawTopicBody)->Arg(7)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_SegmentAndMeasureTopic(benchmark::State& state)
{
    const std::string content = topicBody() + "\n[img:1001]\n" + topicBody().substr(0, 300) + "\n[yy:77:3000]\n";
    const pf::Json sizes = {{"w1001", 800}, {"h1001", 1200}};
    for (auto _ : state) {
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

}  // namespace
