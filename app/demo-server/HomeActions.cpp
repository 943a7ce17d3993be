// The home tab's actions: the weather at the device's place, the promoted slides, the home
// topic lists paged as the lists ask, the activities, and the topics' pictures drawn as small
// lake scenes in place of flat colours.
#include "app/demo-server/DemoServer.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <cairo.h>

#include "platform/ui/Image.h"

namespace {

using pf::LoopbackReply;
using pf::LoopbackRequest;

// One page of `items` from `offset`, `size` long; past the end "ret" 0 with "not_have" 1. A
// topic's page address on this server becomes a whole address.
LoopbackReply page(const DemoServer& demo, const pf::Json& items, std::int64_t offset, std::int64_t size,
                  const char* key = "list")
{
    if (offset < 0 || size <= 0 || offset >= std::int64_t(items.size()))
        return LoopbackReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
    pf::Json list = pf::Json::array();
    for (std::int64_t i = offset; i < std::int64_t(items.size()) && i - offset < size; ++i) {
        pf::Json topic = items[std::size_t(i)];
        topic.erase("replies");
        const std::string url = pf::json::text(topic, "url").value_or("");
        if (!url.empty() && url[0] == '/')
            topic["url"] = demo.baseUrl() + url;
        list.push_back(std::move(topic));
    }
    return DemoServer::ok({{key, list}});
}

// Newest first.
pf::Json newest(pf::Json topics)
{
    std::stable_sort(topics.begin(), topics.end(), [](const pf::Json& a, const pf::Json& b) {
        return pf::json::intValue(a, "create_time") > pf::json::intValue(b, "create_time");
    });
    return topics;
}

// "yyyy-MM-dd HH:mm:ss.SSS" of the server's local day `days` after its start, at that hour.
std::string dayTime(const DemoServer& demo, int days, int hour, int minute)
{
    const std::time_t t = std::time_t(demo.startTime()) + std::time_t(days) * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];  // room for any int the compiler can imagine in each field
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00.000", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, hour, minute);
    return text;
}

// A lake at some hour: sky, a sun, far hills on the horizon, water with the sky's light on it.
// Each picture id picks its own hour and horizon, so the pictures of a topic differ.
std::string lakeScene(std::int64_t id, int width, int height)
{
    const double hue = double((id * 37) % 100) / 100;  // 0 dawn .. 1 dusk
    const double horizon = 0.45 + double((id * 13) % 20) / 100;
    auto image = pf::Image::render({double(width), double(height)}, 1, [&](cairo_t* cr) {
        const double w = width, h = height, y0 = h * horizon;
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, y0);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.25 + 0.3 * hue, 0.45 + 0.1 * hue, 0.8 - 0.3 * hue);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.8 - 0.2 * hue, 0.6 + 0.1 * hue);
        cairo_set_source(cr, sky);
        cairo_rectangle(cr, 0, 0, w, y0);
        cairo_fill(cr);
        cairo_pattern_destroy(sky);
        cairo_set_source_rgba(cr, 1, 0.95 - 0.25 * hue, 0.7 - 0.4 * hue, 0.9);
        cairo_arc(cr, w * (0.2 + 0.6 * hue), y0 * 0.55, std::min(w, h) * 0.08, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2 + 0.15 * hue, 0.3, 0.32 - 0.1 * hue);
        cairo_move_to(cr, 0, y0);
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, w * i / 8, y0 - h * (0.04 + 0.05 * std::fabs(std::sin(double(id % 7 + i)))));
        cairo_line_to(cr, w, y0);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_t* water = cairo_pattern_create_linear(0, y0, 0, h);
        cairo_pattern_add_color_stop_rgb(water, 0, 0.55 + 0.2 * hue, 0.62, 0.72 - 0.15 * hue);
        cairo_pattern_add_color_stop_rgb(water, 1, 0.12, 0.25 + 0.1 * hue, 0.38);
        cairo_set_source(cr, water);
        cairo_rectangle(cr, 0, y0, w, h - y0);
        cairo_fill(cr);
        cairo_pattern_destroy(water);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_set_line_width(cr, std::max(1.0, h / 200));
        for (int i = 1; i < 7; ++i) {
            const double y = y0 + (h - y0) * i / 7;
            const double x = w * (0.2 + 0.6 * hue) - w * 0.05 * i;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + w * 0.1 * i, y);
        }
        cairo_stroke(cr);
    });
    return image ? image->jpegData(0.85) : std::string();
}

// Every topic picture becomes a scene of the size the topic gives it (at most 1600 wide), drawn
// when first asked for.
void drawScenes(DemoServer& demo)
{
    for (const pf::Json& topic : demo.topics()) {
        const pf::Json* ids = pf::json::find(topic, "img_list");
        if (!ids || !ids->is_array())
            continue;
        for (const pf::Json& id : *ids) {
            const std::string key = pf::json::describe(id);
            double w = double(pf::json::intValue(topic["img_wh"], "w" + key));
            double h = double(pf::json::intValue(topic["img_wh"], "h" + key));
            if (w <= 0 || h <= 0)
                w = h = 480;
            const double scale = std::min(1.0, 1600 / w);
            const std::int64_t number = pf::json::intValue(id);
            const int width = int(w * scale), height = int(h * scale);
            demo.putMediaMaker(number, [number, width, height]() -> DemoServer::Media {
                return {lakeScene(number, width, height), "image/jpeg"};
            });
        }
    }
}

}  // namespace

void registerHomeActions(DemoServer& demo)
{
    drawScenes(demo);

    // The weather by the day of the month, so that the icon changes now and then.
    demo.onAction("comm/get_weather_info2", [&demo](const LoopbackRequest&) {
        static const char* kinds[] = {"晴", "多云", "晴转多云", "阴", "小雨", "阴转小雨", "多云转晴"};
        const auto day = std::int64_t(demo.startTime() / 86400);
        return DemoServer::ok({{"weatherinfo",
                                {{"city", "杭州"}, {"weather", kinds[day % 7]}, {"temp1", 14 + day % 5}, {"temp2", 23}}}});
    });

    demo.onAction("lbbs/get_hots", [&demo](const LoopbackRequest& request) {
        pf::Json hot = demo.topics();
        std::stable_sort(hot.begin(), hot.end(), [](const pf::Json& a, const pf::Json& b) {
            return pf::json::intValue(a, "read_num") > pf::json::intValue(b, "read_num");
        });
        return page(demo, hot, request.number("index"), request.number("size"));
    });
    demo.onAction("lbbs/new_posts_action2", [&demo](const LoopbackRequest& request) {
        return page(demo, newest(demo.topics()), request.number("begin"), request.number("plen"));
    });
    demo.onAction("lbbs/new_bbs_posts2", [&demo](const LoopbackRequest& request) {
        pf::Json channel = pf::Json::array();
        for (const pf::Json& topic : demo.topics())
            if (pf::json::describe(topic, "kind_id") == request.param("id"))
                channel.push_back(topic);
        return page(demo, newest(channel), request.number("begin"), request.number("plen"));
    });
    demo.onAction("lbbs/new_posts_imgs", [&demo](const LoopbackRequest& request) {
        pf::Json pictured = pf::Json::array();
        for (const pf::Json& topic : newest(demo.topics()))
            if (pf::json::intValue(topic, "img_id") != 0)
                pictured.push_back(topic);
        return page(demo, pictured, request.number("begin"), request.number("plen"));
    });
    // The activities of "home.json": their topics with a tag and a time span counted in days
    // from the server's start.
    demo.onAction("lbbs/get_acts", [&demo](const LoopbackRequest& request) {
        pf::Json acts = pf::Json::array();
        const pf::Json* list = pf::json::find(demo.document("home.json"), "activities");
        for (const pf::Json& act : list && list->is_array() ? *list : pf::Json::array()) {
            for (const pf::Json& source : demo.topics()) {
                if (pf::json::intValue(source, "post_id") != pf::json::intValue(act, "post_id"))
                    continue;
                pf::Json topic = source;
                const int start = int(pf::json::intValue(act, "start_day"));
                topic["act_time_info"] = pf::json::text(act, "tag").value_or("");
                topic["start_time"] = dayTime(demo, start, 9, 0);
                topic["end_time"] = dayTime(demo, start + int(pf::json::intValue(act, "days")), 17, 30);
                acts.push_back(std::move(topic));
            }
        }
        return page(demo, acts, request.number("index"), request.number("size"), "plist");
    });
    // Promoted slides: the web page topic first, then the most read pictured topics.
    demo.onAction("app/app_main_img_post", [&demo](const LoopbackRequest&) {
        pf::Json pictured = pf::Json::array();
        for (const pf::Json& topic : demo.topics())
            if (pf::json::intValue(topic, "img_id") != 0)
                pictured.push_back(topic);
        std::stable_sort(pictured.begin(), pictured.end(), [](const pf::Json& a, const pf::Json& b) {
            const bool aWeb = pf::json::find(a, "url") != nullptr, bWeb = pf::json::find(b, "url") != nullptr;
            if (aWeb != bWeb)
                return aWeb;
            return pf::json::intValue(a, "read_num") > pf::json::intValue(b, "read_num");
        });
        pf::Json list = pf::Json::array();
        for (const pf::Json& topic : pictured) {
            if (list.size() == 4)
                break;
            const std::string url = pf::json::text(topic, "url").value_or("");
            list.push_back({{"subject", pf::json::text(topic, "subject").value_or("")},
                            {"img_id", pf::json::intValue(topic, "img_id")},
                            {"post_id", pf::json::intValue(topic, "post_id")},
                            {"url", url.empty() ? pf::Json(nullptr) : pf::Json(demo.baseUrl() + url)}});
        }
        // The server leaves the key out as often as it sends null.
        if (list.size() == 4)
            list.back().erase("url");
        return DemoServer::ok({{"list", list}});
    });
    // The page of the topic that is a web page.
    demo.onPath("/demo/page.html", LoopbackReply::text(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
        "<title>青湖周末活动日程</title></head><body style=\"font-family:sans-serif;margin:16px\">"
        "<h2>青湖周末活动日程</h2><ul><li>周六 07:00 湖边骑行集合</li><li>周六 19:00 老街夜市</li>"
        "<li>周日 09:00 湖心岛环湖步道健走</li><li>周日 14:00 摄影月赛作品展</li></ul>"
        "<p>欢迎邻居们带上家人朋友一起参加。</p></body></html>"));
}
