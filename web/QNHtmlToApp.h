#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace pf {
class ViewController;
class WebView;
}  // namespace pf

// Decides every navigation of the client's web views: portal addresses that stand for the
// client's own screens, "newtab:" links, portal short links (resolved with the user's token and
// loaded in the same view) and page calls ("udv:" addresses answered through the page's `kt`).
// True means handled: the web view must not load the address. Also the common opener of the
// screens those routes name, each presented in a navigation controller of its own.
class QNHtmlToApp {
public:
    using VC = std::shared_ptr<pf::ViewController>;
    using Web = std::shared_ptr<pf::WebView>;

    // The one instance: it receives the picker's and the scanner's results for page calls.
    static std::shared_ptr<QNHtmlToApp> sharedQNHtmlToApp();

    static bool isSupCSRuleWithUrlStr(const std::string& urlStr, const VC& vc, const Web& webView);
    static bool isGotoAppWithUrlStr(const std::string& urlStr, const VC& vc);
    static bool isNewWebOpenWithUrlStr(const std::string& urlStr, const VC& vc);
    static bool isSupCSWithUrlStr(const std::string& urlStr, const Web& webView);
    static bool isJsWithUrlStr(const std::string& urlStr, const VC& vc, const Web& webView);

    static void toPindaoVCWithPindaoId(std::int64_t pindaoId, const VC& vc);
    static void toPostVCWithPostId(std::int64_t postId, const VC& vc);
    static void toNewPostVCWithVC(const VC& vc);
    static void toChatVCWithUid(const std::string& uid, const std::string& name, const VC& vc);
    static void toAboutAppWithVC(const VC& vc);
    static void toAtMeWithVC(const VC& vc);
    static void toTalkWithVC(const VC& vc);
    static void toWebVCWithUrlStr(const std::string& urlStr, const VC& vc);
    static void toPersonageSlideVCWithUserId(const std::string& userId, const VC& vc);
    static void toShequVCWithVC(const VC& vc);

    // Shares a link to WeChat moments straight away; the one failure told is a missing WeChat.
    static void shareImageToWechatMomentsWithImageUrl(const std::string& imgUrl, const std::string& title,
                                                      const std::string& text, const std::string& url);
    static constexpr long kWeChatNotInstalled = -22003;
    // "http://" + portal host + "/".
    static std::string portalBase();
    // "http://" + portal host: the only origin whose pages may call the client.
    static std::string portalOrigin();

    // A portal route as the address names it, before anything opens.
    struct Route {
        enum Kind { Channel, Post, NewPost, Chat, About, AtMe, Friends, PersonalPage, Section };
        Kind kind;
        std::string id;    // channel and topic: the id's integer value; chat: user id; personal page: as written
        std::string name;  // chat: the partner's name
    };
    static std::optional<Route> portalRoute(const std::string& urlStr);
    // The address behind one or more "newtab:" prefixes; none for another address.
    static std::optional<std::string> newTabTarget(const std::string& urlStr);

    // The suffix the next short link resolved, in any web view, gets ("&" + what a scanning
    // page supplied); taking it empties it.
    static void setPendingScanSuffix(const std::string& suffix);
    static std::string pendingScanSuffix();
    static std::string takeScanSuffix();

    // Files handed to pages by picture-picking replies ("file://" addresses).
    std::vector<std::string> handedOutFiles;
    std::weak_ptr<pf::ViewController> vc;
    std::weak_ptr<pf::WebView> webView;

private:
    QNHtmlToApp() = default;
};
