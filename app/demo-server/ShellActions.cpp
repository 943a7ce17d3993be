// What start-up needs beyond registration and sessions: the settings document with all six tab
// kinds and a launch advert, news counts, channel kinds, the map web service and the store's
// version lookup, and the pages the About, agreement and advert screens open.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "app/demo-server/DemoServer.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"

using pf::Json;
using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

// The community's colours, top to bottom over `height`, as the source to paint or fill with.
void setCommunityColours(cairo_t* cr, double height)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.18, 0.55, 0.75);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.13, 0.76, 0.63);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);  // the context holds it
}

// White `text` in `font`, each line centred between `left` and `right`, the block centred on
// `middle`.
void showCentredText(cairo_t* cr, const char* text, const char* font, double left, double right, double middle)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_width(layout, int((right - left) * PANGO_SCALE));
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, left, middle - h / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
}

// A launch advert in the community's colours with its greeting, as a PNG.
std::string makeAdvertPicture()
{
    const double w = 640, h = 1136;
    auto image = pf::Image::render({w, h}, 1, [w, h](cairo_t* cr) {
        setCommunityColours(cr, h);
        cairo_paint(cr);
        showCentredText(cr, "青湖社区\n湖边的故事，从这里开始", "Noto Sans CJK SC Bold 44", 40, w - 40, h * 0.44);
    });
    return image ? image->pngData() : std::string();
}

// The community's logo: its name on its colours, in a rounded square, as a PNG.
std::string makeLogo()
{
    const double side = 240;
    auto image = pf::Image::render({side, side}, 1, [side](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const double r = side * 0.2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, side - r, r, r, -M_PI / 2, 0);
        cairo_arc(cr, side - r, side - r, r, 0, M_PI / 2);
        cairo_arc(cr, r, side - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        setCommunityColours(cr, side);
        cairo_fill(cr);
        showCentredText(cr, "青湖", "Noto Sans CJK SC Bold 64", 0, side, side / 2);
    });
    return image ? image->pngData() : std::string();
}

Json item(const std::string& key, const std::string& setting)
{
    return {{"key", key}, {"setting", setting}};
}

// The data folder's settings document, with the shell's items in front (the first item of a
// key is the one that counts): every tab kind, the advert, and the language choice.
Json settingsDocument(const Json& base, std::int64_t advertId, const std::string& advertUrl, const std::string& portalUrl)
{
    Json tabs = {{"tabs",
                  {{{"id", 0}, {"name", "首页"}, {"img", "tab_home"}, {"img_s", "tab_home_s"}, {"page", Json::object()}},
                   {{"id", 1}, {"name", "社区"}, {"img", "tab_community"}, {"img_s", "tab_community_s"}, {"page", Json::object()}},
                   {{"id", 3}, {"name", ""}, {"img", "tab_post"}, {"img_s", "tab_post_h"}, {"page", Json::object()}},
                   {{"id", 4}, {"name", "照片墙"}, {"img", "tab_photo"}, {"img_s", "tab_photo_s"}, {"page", {{"kind_id", "103"}}}},
                   {{"id", 5},
                    {"name", "服务"},
                    {"img", "tab_portal"},
                    {"img_s", "tab_portal_s"},
                    {"page", {{"url", portalUrl}, {"isShowTitle", 1}, {"isShowBall", 1}}}},
                   {{"id", 2}, {"name", "我的"}, {"img", "tab_me"}, {"img_s", "tab_me_s"}, {"page", Json::object()}}}}};
    Json document = base.is_object() ? base : Json{{"ret", 1}, {"app_status", 0}, {"msg", ""}};
    Json list = Json::array();
    list.push_back(item("tabs", tabs.dump()));
    list.push_back(item("app_start_ad", Json{{"img_id", std::to_string(advertId)}, {"url", advertUrl}}.dump()));
    list.push_back(item("language_offOn", "1"));
    list.push_back(item("language", "zh|en|bo"));
    if (const Json* old = pf::json::find(document, "list"); old && old->is_array())
        for (const Json& entry : *old)
            list.push_back(entry);
    document["list"] = list;
    document["ret"] = 1;
    return document;
}

LoopbackReply htmlPage(const std::string& title, const std::string& body)
{
    return LoopbackReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                  "</title></head><body>" + body + "</body></html>",
                              "text/html; charset=utf-8");
}

// The map service answers conversions with the coordinates moved a little, as a real datum
// shift does, written the way the service writes them (Base64 of the decimal text).
LoopbackReply convert(const LoopbackRequest& request)
{
    double x = pf::json::doubleValue(Json(request.param("x")));
    double y = pf::json::doubleValue(Json(request.param("y")));
    if (request.param("x").empty() || request.param("y").empty())
        return LoopbackReply::json({{"error", 1}});
    std::string from = request.param("from");
    double dx = from == "0" ? 0.0065 : 0.0001, dy = from == "0" ? 0.0060 : 0.0001;
    return LoopbackReply::json({{"error", 0},
                               {"x", pf::Crypto::base64Encode(pf::decimalText(x + dx, 6))},
                               {"y", pf::Crypto::base64Encode(pf::decimalText(y + dy, 6))}});
}

}  // namespace

void registerShellActions(DemoServer& demo)
{
    const std::int64_t advertId = demo.addMedia({makeAdvertPicture(), "image/png"});
    demo.putMediaMaker(DemoServer::kLogoPictureId, [] { return DemoServer::Media{makeLogo(), "image/png"}; });
    const std::string advertUrl = demo.baseUrl() + "/pages/advert";
    const Json settings = settingsDocument(demo.document("app_settings.json"), advertId, advertUrl,
                                           demo.baseUrl() + "/pages/portal");

    // The demo's only answer to the settings request: refused without the build's secret key.
    demo.onAction("app/get_app_settings", [&demo, settings](const LoopbackRequest& request) {
        if (!demo.hasSecretKey(request))
            return DemoServer::failure("secret_key error");
        return LoopbackReply::json(settings);
    });

    // The news poll counts the feed news of a signed-in member: the topics and replies others
    // wrote after those the member's previous poll saw (after the community's own, at the
    // first). A device without a member has none. The friends' side (registered later) adds
    // the user's request, friend and message counts.
    struct Marks {
        std::int64_t topic = 0, reply = 0;  // the newest ids seen
    };
    struct Polls {
        std::mutex mutex;
        Marks start;
        std::map<std::string, Marks> seen;  // by member
    };
    auto polls = std::make_shared<Polls>();
    auto newest = [&demo](const Json& topics, Marks marks, const std::string& reader, std::int64_t* count) {
        for (const Json& topic : topics) {
            const std::int64_t id = pf::json::intValue(topic, "post_id");
            // An anonymous topic is no news to its author either.
            if (id > marks.topic && count)
                *count += demo.authorOf(topic) != reader;
            if (const Json* replies = pf::json::find(topic, "replies"); replies && replies->is_array())
                for (const Json& reply : *replies) {
                    const std::int64_t replyId = pf::json::intValue(reply, "reply_id");
                    if (replyId > marks.reply && count)
                        *count += pf::json::describe(reply, "uid") != reader;
                }
        }
        Marks after = marks;
        for (const Json& topic : topics) {
            after.topic = std::max(after.topic, pf::json::intValue(topic, "post_id"));
            if (const Json* replies = pf::json::find(topic, "replies"); replies && replies->is_array())
                for (const Json& reply : *replies)
                    after.reply = std::max(after.reply, pf::json::intValue(reply, "reply_id"));
        }
        return after;
    };
    polls->start = newest(demo.topics(), Marks{}, "", nullptr);
    demo.onAction("comm/user_status_all", [&demo, polls, newest](const LoopbackRequest& request) {
        if (!demo.hasSession(request))
            return DemoServer::failure("session_error");
        const auto user = demo.sessionUser(request);
        std::int64_t news = 0;
        if (user && !DemoServer::isDeviceUser(*user)) {
            const Json topics = demo.topics();
            std::lock_guard lock(polls->mutex);
            if (polls->seen.size() >= DemoServer::kMaxSessions && !polls->seen.count(*user))
                polls->seen.clear();
            Marks& marks = polls->seen.emplace(*user, polls->start).first->second;
            marks = newest(topics, marks, *user, &news);
        }
        return DemoServer::ok({{"feed_cnt", news}, {"freq_cnt", 0}, {"umsg_new", 0}});
    });

    // The channel kinds the start-up asks for come with the channel square's actions.

    DemoServer& http = demo;
    http.onPath("/map/ag/coord/convert", convert);
    // The address of the community's place nearest to the position asked about (its channels'
    // addresses); nothing is known farther than a town away.
    http.onPath("/map/geocoder", [&demo](const LoopbackRequest& request) {
        auto parts = pf::split(request.param("location"), ",");
        if (parts.size() != 2)
            return LoopbackReply::json({{"status", "INVALID_PARAMETERS"}});
        const double lat = pf::json::doubleValue(Json(parts[0])), lng = pf::json::doubleValue(Json(parts[1]));
        std::string nearest;
        double best = 20000;
        if (const Json* channels = pf::json::find(demo.document("channels.json"), "channels"); channels && channels->is_array())
            for (const Json& channel : *channels) {
                const double metres = DemoServer::metresBetween(lat, lng, pf::json::doubleValue(channel, "gps_lat"),
                                                                pf::json::doubleValue(channel, "gps_lng"));
                if (metres < best) {
                    best = metres;
                    nearest = pf::json::text(channel, "addr").value_or("");
                }
            }
        Json components = {{"province", ""}, {"city", ""}, {"district", ""}, {"street", ""}, {"street_number", ""}};
        std::string address;
        // "西湖区文三路25号": the district up to its "区", the street up to the number.
        if (const auto district = nearest.find("区"); district != std::string::npos) {
            const std::size_t streetAt = district + std::string("区").size();
            const std::size_t numberAt = nearest.find_first_of("0123456789", streetAt);
            components = {{"province", "浙江省"},
                          {"city", "杭州市"},
                          {"district", nearest.substr(0, streetAt)},
                          {"street", nearest.substr(streetAt, numberAt - streetAt)},
                          {"street_number", numberAt == std::string::npos ? "" : nearest.substr(numberAt)}};
            address = "浙江省杭州市" + nearest.substr(0, numberAt);
        }
        return LoopbackReply::json(
            {{"status", "OK"},
             {"result",
              {{"location", {{"lat", lat}, {"lng", lng}}}, {"formatted_address", address}, {"addressComponent", components}}}});
    });
    http.onPath("/store/lookup", [&demo](const LoopbackRequest& request) {
        Json results = Json::array();
        if (!request.param("id").empty())
            results.push_back({{"version", "3.3.0"}, {"trackViewUrl", demo.baseUrl() + "/download"}});
        return LoopbackReply::text(Json{{"resultCount", results.size()}, {"results", results}}.dump(),
                                  "text/javascript; charset=utf-8");
    });

    http.onPath("/download", htmlPage("青湖社区", "<h1>青湖社区 3.3.0</h1><p>湖边的邻里、美食与摄影，都在这里。</p>"
                                              "<p>新版本：更快的首页，更清楚的照片墙。</p>"));
    http.onPath("/privacy", htmlPage("用户协议", "<h1>用户协议</h1><p>欢迎使用青湖社区。请文明发言，尊重他人。</p>"
                                             "<p>我们只保存提供服务所需的信息。</p>"));
    http.onPath("/pages/advert", htmlPage("湖畔市集", "<h1>湖畔市集</h1><p>周末的湖畔市集，等你来逛。</p>"));
}
