// The home tab's actions: the weather at the device's place, the promoted slides and the home
// topic lists, paged as the lists ask.
#include "app/demo-server/DemoServer.h"

#include <algorithm>

namespace {

using pf::test::FixtureReply;
using pf::test::FixtureRequest;

// One page of `items` from `offset`, `size` long; past the end "ret" 0 with "not_have" 1.
FixtureReply page(const pf::Json& items, std::int64_t offset, std::int64_t size, const char* key = "list")
{
    if (offset < 0 || size <= 0 || offset >= std::int64_t(items.size()))
        return FixtureReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}});
    pf::Json list = pf::Json::array();
    for (std::int64_t i = offset; i < std::min<std::int64_t>(offset + size, std::int64_t(items.size())); ++i) {
        pf::Json topic = items[std::size_t(i)];
        topic.erase("replies");
        list.push_back(std::move(topic));
    }
    return DemoServer::ok({{key, list}});
}

std::int64_t number(const FixtureRequest& request, const char* name)
{
    return pf::json::intValue(pf::Json(request.param(name)));
}

}  // namespace

void registerHomeActions(DemoServer& demo)
{
    // The weather by the day of the month, so that the icon changes now and then.
    demo.onAction("comm/get_weather_info2", [&demo](const FixtureRequest&) {
        static const char* kinds[] = {"晴", "多云", "晴转多云", "阴", "小雨", "阴转小雨", "多云转晴"};
        const auto day = std::int64_t(demo.startTime() / 86400);
        return DemoServer::ok({{"weatherinfo",
                                {{"city", "杭州"}, {"weather", kinds[day % 7]}, {"temp1", 14 + day % 5}, {"temp2", 23}}}});
    });

    demo.onAction("lbbs/get_hots", [&demo](const FixtureRequest& request) {
        pf::Json hot = demo.topics();
        std::stable_sort(hot.begin(), hot.end(), [](const pf::Json& a, const pf::Json& b) {
            return pf::json::intValue(a, "read_num") > pf::json::intValue(b, "read_num");
        });
        return page(hot, number(request, "index"), number(request, "size"));
    });
    demo.onAction("lbbs/new_posts_action2", [&demo](const FixtureRequest& request) {
        return page(demo.topics(), number(request, "begin"), number(request, "plen"));
    });
    demo.onAction("lbbs/new_bbs_posts2", [&demo](const FixtureRequest& request) {
        pf::Json channel = pf::Json::array();
        for (const pf::Json& topic : demo.topics())
            if (pf::json::describe(topic, "kind_id") == request.param("id"))
                channel.push_back(topic);
        return page(channel, number(request, "begin"), number(request, "plen"));
    });
    demo.onAction("lbbs/new_posts_imgs", [&demo](const FixtureRequest& request) {
        pf::Json pictured = pf::Json::array();
        for (const pf::Json& topic : demo.topics())
            if (pf::json::intValue(topic, "img_id") != 0)
                pictured.push_back(topic);
        return page(pictured, number(request, "begin"), number(request, "plen"));
    });
    // Activities: the topics again, with a tag and a time span.
    demo.onAction("lbbs/get_acts", [&demo](const FixtureRequest& request) {
        static const char* tags[] = {"户外", "摄影", "美食节", "二手集市", "公益", "读书会"};
        pf::Json acts = pf::Json::array();
        std::size_t i = 0;
        for (pf::Json topic : demo.topics()) {
            topic["tag"] = tags[i % 6];
            topic["start_time"] = "2026-12-" + std::to_string(18 + i % 6) + " 09:00:00.000";
            topic["end_time"] = "2026-12-" + std::to_string(18 + i % 6) + " 17:30:00.000";
            acts.push_back(std::move(topic));
            ++i;
        }
        return page(acts, number(request, "index"), number(request, "size"), "plist");
    });
    // Promoted slides: the first pictured topics, the last one a web page.
    demo.onAction("app/app_main_img_post", [&demo](const FixtureRequest&) {
        pf::Json list = pf::Json::array();
        for (const pf::Json& topic : demo.topics()) {
            if (pf::json::intValue(topic, "img_id") == 0 || list.size() == 4)
                continue;
            pf::Json slide = {{"subject", pf::json::text(topic, "subject").value_or("")},
                              {"img_id", pf::json::intValue(topic, "img_id")},
                              {"post_id", pf::json::intValue(topic, "post_id")},
                              {"url", nullptr}};
            list.push_back(std::move(slide));
        }
        if (!list.empty())
            list.back()["url"] = demo.baseUrl() + "/demo/page.html";
        return DemoServer::ok({{"list", list}});
    });
}
