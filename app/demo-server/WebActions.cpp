// The service portal: the portal tab's page, whose buttons call the client and whose links
// open the client's screens, and short links that resolve, per user, to pages that greet them.
// Pages live under "/pages/": a path of one word on the portal host is a short link.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/demo-server/UserActions.h"
#include "app/sample-media/QRPicture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Home.h"

namespace {

using pf::Json;
using pf::LoopbackReply;
using pf::LoopbackRequest;

LoopbackReply page(const std::string& title, const std::string& body, const std::string& script = {})
{
    return LoopbackReply::text(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
        "<title>" + title + "</title><style>body{font-family:sans-serif;margin:12px;color:#333}"
        "h1{color:#21C1A1;font-size:20px}a.b{display:inline-block;margin:4px;padding:6px 10px;border-radius:4px;"
        "background:#21C1A1;color:#fff;text-decoration:none}#out{white-space:pre-wrap;font-size:12px;color:#666}"
        "</style><script>" + script + "</script></head><body>" + body + "</body></html>",
        "text/html; charset=utf-8");
}

std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Tokens handed out by short links: each stands for the user whose session asked.
struct Tokens {
    std::mutex mutex;
    std::map<std::string, std::string> userByToken;
};

}  // namespace

void registerWebActions(DemoServer& demo)
{
    auto tokens = std::make_shared<Tokens>();
    DemoServer& http = demo;
    // The host the client's portal routes name: this server.
    const std::string base = demo.baseUrl() + "/";
    const std::string routes = base + "bbs/ketralo";

    const std::string kt =
        "var kt={success:function(n,r){document.getElementById('out').textContent=n+': '+JSON.stringify(r,null,1);},"
        "fail:function(n){document.getElementById('out').textContent=n+': 失败';}};"
        "function api(){location.href='udv://dv.ktApi?'+encodeURIComponent(JSON.stringify({action:'lbbs/hot_posts',"
        "value:{page:'1'},host:''}))+'x';}";
    http.onPath("/pages/portal", page("服务",
                                "<h1>青湖服务</h1><p>湖边生活的大小事，都在这里。</p>"
                                "<p><a class=\"b\" href=\"udv://dv.getLocation\">定位</a>"
                                "<a class=\"b\" href=\"udv://dv.getAppSettings\">设置</a>"
                                "<a class=\"b\" href=\"udv://dv.choseImage&&1\">选图</a>"
                                "<a class=\"b\" href=\"udv://dv.scanQRCode?1?from=portal\">扫码</a>"
                                "<a class=\"b\" href=\"javascript:api()\">热门话题</a></p>"
                                "<div id=\"out\"></div>"
                                "<h2>社区</h2><ul>"
                                "<li><a href=\"" + routes + "/post/50001\">今日话题：湖边的清晨</a></li>"
                                "<li><a href=\"" + routes + "/channel/101\">逛逛生活频道</a></li>"
                                "<li><a href=\"" + routes + "/newpost\">我要发帖</a></li>"
                                "<li><a href=\"" + routes + "/section\">全部频道</a></li>"
                                "<li><a href=\"" + routes + "/friends\">好友和私信</a></li>"
                                "<li><a href=\"" + routes + "/atme\">朋友动态</a></li>"
                                "<li><a href=\"" + base + "qh1\">湖畔市集（短链）</a></li>"
                                "<li><a target=\"_blank\" href=\"" + base + "pages/news\">社区新闻（新窗口）</a></li>"
                                "</ul>",
                                kt));
    // The portal's "热门话题" button asks the server through the page bridge: the topics with the
    // most replies and likes, ten a page from page 1.
    demo.onAction("lbbs/hot_posts", [&demo](const LoopbackRequest& request) {
        const Json topics = demo.topics();
        Json hot = Json::array();
        for (const Json& topic : topics)
            hot.push_back({{"post_id", pf::json::intValue(topic, "post_id")},
                           {"subject", pf::json::text(topic, "subject").value_or("")},
                           {"kind", pf::json::text(topic, "kind").value_or("")},
                           {"reply_num", pf::json::intValue(topic, "reply_num")},
                           {"praise_num", pf::json::intValue(topic, "praise_num")}});
        std::stable_sort(hot.begin(), hot.end(), [](const Json& a, const Json& b) {
            return pf::json::intValue(a, "reply_num") + pf::json::intValue(a, "praise_num") >
                   pf::json::intValue(b, "reply_num") + pf::json::intValue(b, "praise_num");
        });
        constexpr std::int64_t kPerPage = 10;
        const std::int64_t page =
            std::clamp<std::int64_t>(request.number("page"), 1, std::int64_t(hot.size()) / kPerPage + 2);
        return DemoServer::page(hot, (page - 1) * kPerPage, kPerPage);
    });
    http.onPath("/pages/news", page("社区新闻", "<h1>社区新闻</h1><p>本周六湖畔音乐会，欢迎邻居们来玩。</p>"));

    // Short links: the link posts back to itself; the reply carries the target and a token for
    // the user of the session that asked (never for a user the request names).
    struct Link {
        const char* code;
        const char* name;
        const char* preview;
        const char* target;
    };
    for (const Link& link : {Link{"qh1", "湖畔市集", "img", "/pages/market"}, Link{"qh2", "邻里互助", "html", "/pages/help"}}) {
        http.onPath(std::string("/") + link.code, [&demo, tokens, link, base](const LoopbackRequest& request) {
            if (request.method != "POST" || !demo.hasSecretKey(request))
                return LoopbackReply::text(Json{{"ret", 0}}.dump(), "application/json");
            Json reply{{"ret", 1}, {"link_name", link.name}, {"preview", link.preview}};
            const std::string target = base + std::string(link.target).substr(1);
            if (std::string(link.preview) == "img") {
                // A picture of the demo community's own, at its size.
                reply["prevalue"] = Json{{"img_id", 9204}, {"w", 1200}, {"h", 800}}.dump();
                reply["nextvalue"] = Json{{"url", target}}.dump();
            } else {
                reply["prevalue"] = Json{{"url", target}}.dump();
            }
            if (auto user = demo.sessionUser(request)) {
                std::string token = pf::Crypto::md5Hex(*user + link.code + demo.secretKey());
                std::lock_guard lock(tokens->mutex);
                tokens->userByToken[token] = *user;
                reply["kt_token"] = token;
            } else {
                reply["kt_token_msg"] = "not_logged_in";
            }
            return LoopbackReply::text(reply.dump(), "application/json");
        });
    }
    auto greeting = [members = membersOf(demo), tokens](const char* title, const char* body) {
        return [members, tokens, title, body](const LoopbackRequest& request) {
            std::string who;
            {
                std::lock_guard lock(tokens->mutex);
                auto found = tokens->userByToken.find(request.param("kt_token"));
                if (found != tokens->userByToken.end())
                    if (auto member = members->find(found->second))
                        who = member->name;
            }
            std::string hello = who.empty() ? "你好，邻居！登录后这里会认出你。" : "你好，" + escapeHtml(who) + "！";
            return page(title, "<h1>" + std::string(title) + "</h1><p>" + hello + "</p><p>" + body + "</p>");
        };
    };
    http.onPath("/pages/market", greeting("湖畔市集", "周末的湖畔市集，新鲜蔬果和手作小物。"));
    http.onPath("/pages/help", greeting("邻里互助", "借梯子、拼车、找宠物，邻居们互相帮一把。"));

    // Two topics carry short links, shown as cards in their text: a picture card (whose page
    // can be commented on with a screenshot) and a page card.
    for (const auto& [postId, code] : {std::pair<std::int64_t, const char*>{50001, "qh1"}, {50002, "qh2"}}) {
        const std::string line = "\n" + base + code;
        demo.editTopic([postId = postId, line](Json& topic) {
            if (pf::json::intValue(topic, "post_id") != postId)
                return false;
            const std::string content = pf::json::text(topic, "content").value_or("");
            if (content.find(line) == std::string::npos)
                topic["content"] = content + line;
            return true;
        });
    }
}

std::vector<std::string> writeCameraPictures(const DemoServer& demo, const std::string& folder)
{
    // Phone-sized pictures (2x) with the code where the scanner's window reads.
    const std::string base = demo.baseUrl() + "/";
    const std::string kind = pf::Bundle::main().string("app_kind").value_or("");
    struct Picture {
        const char* name;
        std::string text;
    };
    // The camera shows them in name order: the topic comes first.
    const Picture pictures[] = {
        {"qr1-topic.png", base + "bbs/" + kind + "/post/50001"},
        {"qr2-channel.png", base + "bbs/" + kind + "/channel/101"},
        {"qr3-shortlink.png", base + "qh1"},
        {"qr4-text.png", "青湖社区欢迎你"},
    };
    std::vector<std::string> written;
    if (!pf::file::createFolders(folder))
        return written;
    for (const Picture& picture : pictures) {
        const std::string path = pf::file::join(folder, picture.name);
        if (pf::test::writeQRPicture(path, picture.text, {640, 1136}, {110, 358, 420, 420}))
            written.push_back(path);
    }
    return written;
}
