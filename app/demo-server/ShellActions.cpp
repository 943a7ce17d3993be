// What start-up needs beyond registration and sessions: the settings document with all six tab
// kinds and a launch advert, news counts, channel kinds, the map web service and the store's
// version lookup, and the pages the About, agreement and advert screens open.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <memory>

#include "app/demo-server/DemoServer.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Strings.h"

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

namespace {

// A launch advert in the community's colours with its greeting, as a PNG.
std::string makeAdvertPicture()
{
    const int w = 640, h = 1136;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.18, 0.55, 0.75);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.13, 0.76, 0.63);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC Bold 44");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, (w - 80) * PANGO_SCALE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, "青湖社区\n湖边的故事，从这里开始", -1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 40, h * 0.38);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);

    std::string png;
    cairo_surface_write_to_png_stream(
        surface.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    return png;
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

FixtureReply htmlPage(const std::string& title, const std::string& body)
{
    return FixtureReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                  "</title></head><body>" + body + "</body></html>",
                              "text/html; charset=utf-8");
}

// The map service answers conversions with the coordinates moved a little, as a real datum
// shift does, written the way the service writes them (Base64 of the decimal text).
FixtureReply convert(const FixtureRequest& request)
{
    double x = pf::json::doubleValue(Json(request.param("x")));
    double y = pf::json::doubleValue(Json(request.param("y")));
    if (request.param("x").empty() || request.param("y").empty())
        return FixtureReply::json({{"error", 1}});
    std::string from = request.param("from");
    double dx = from == "0" ? 0.0065 : 0.0001, dy = from == "0" ? 0.0060 : 0.0001;
    return FixtureReply::json({{"error", 0},
                               {"x", pf::Crypto::base64Encode(pf::format("%.6f", x + dx))},
                               {"y", pf::Crypto::base64Encode(pf::format("%.6f", y + dy))}});
}

}  // namespace

void registerShellActions(DemoServer& demo)
{
    const std::int64_t advertId = demo.addMedia({makeAdvertPicture(), "image/png"});
    const std::string advertUrl = demo.baseUrl() + "/pages/advert";
    const Json settings = settingsDocument(demo.document("app_settings.json"), advertId, advertUrl,
                                           demo.baseUrl() + "/pages/portal");

    // The demo's only answer to the settings request: refused without the build's secret key.
    demo.onAction("app/get_app_settings", [&demo, settings](const FixtureRequest& request) {
        if (!demo.hasSecretKey(request))
            return DemoServer::failure("secret_key error");
        return FixtureReply::json(settings);
    });

    // A little news at every poll, so the badge moves while the client runs. The friends' side
    // (registered later) keeps this feed news and puts the user's real request and message
    // counts in place of the stand-ins here.
    auto polls = std::make_shared<std::atomic<int>>(0);
    demo.onAction("comm/user_status_all", [&demo, polls](const FixtureRequest& request) {
        if (!demo.hasSession(request))
            return DemoServer::failure("session_error");
        int n = ++*polls;
        return DemoServer::ok({{"feed_cnt", n == 1 ? 2 : 1}, {"freq_cnt", 1}, {"umsg_new", n == 1 ? 3 : 0}});
    });

    // The channel kinds the start-up asks for come with the channel square's actions.

    auto& http = demo.http();
    http.onPath("/map/ag/coord/convert", convert);
    http.onPath("/map/geocoder", [](const FixtureRequest& request) {
        auto parts = pf::split(request.param("location"), ",");
        if (parts.size() != 2)
            return FixtureReply::json({{"status", "INVALID_PARAMETERS"}});
        return FixtureReply::json(
            {{"status", "OK"},
             {"result",
              {{"location", {{"lat", pf::json::doubleValue(Json(parts[0]))}, {"lng", pf::json::doubleValue(Json(parts[1]))}}},
               {"formatted_address", "西藏自治区拉萨市城关区北京中路"},
               {"addressComponent",
                {{"province", "西藏自治区"}, {"city", "拉萨市"}, {"district", "城关区"}, {"street", "北京中路"}, {"street_number", "8号"}}}}}});
    });
    http.onPath("/store/lookup", [&demo](const FixtureRequest& request) {
        Json results = Json::array();
        if (!request.param("id").empty())
            results.push_back({{"version", "3.3.0"}, {"trackViewUrl", demo.baseUrl() + "/download"}});
        return FixtureReply::text(Json{{"resultCount", results.size()}, {"results", results}}.dump(),
                                  "text/javascript; charset=utf-8");
    });

    http.onPath("/download", htmlPage("青湖社区", "<h1>青湖社区 3.3.0</h1><p>湖边的邻里、美食与摄影，都在这里。</p>"
                                              "<p>新版本：更快的首页，更清楚的照片墙。</p>"));
    http.onPath("/privacy", htmlPage("用户协议", "<h1>用户协议</h1><p>欢迎使用青湖社区。请文明发言，尊重他人。</p>"
                                             "<p>我们只保存提供服务所需的信息。</p>"));
    http.onPath("/pages/advert", htmlPage("湖畔市集", "<h1>湖畔市集</h1><p>周末的湖畔市集，等你来逛。</p>"));
}
