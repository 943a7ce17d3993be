#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class ViewController;
}

// Where a tap on a list topic, an advert or a scanned address leads: the topic page, the channel
// home page, or an in-app web screen. Screens open through the registry.
class QNPostJumpTool {
public:
    // A web screen when `urlStr` (the topic's web address) begins with "http", else the topic
    // page. `delegate` is handed to the topic page as its "delegate" object unchanged (the
    // list's weak pointer to the page's delegate protocol, or empty). A topic without an id
    // opens the page without one; an empty id is an id.
    static void intoPage(const std::optional<std::string>& postId, std::int64_t index, const std::any& delegate,
                         const std::shared_ptr<pf::ViewController>& vc, const std::string& urlStr);
    // Pushes the topic page titled "查看话题".
    static void intoPostPage(const std::optional<std::string>& postId, std::int64_t index, const std::any& delegate,
                             const std::shared_ptr<pf::ViewController>& vc);
    // Pushes the in-app web screen for `urlStr`.
    static void intoWebPage(const std::string& urlStr, const std::shared_ptr<pf::ViewController>& vc);
    // A portal link to a channel or a topic of this product opens that page; any other http
    // address opens the web screen; anything else opens nothing. True when something opened.
    static bool intoAdPageWithUrlStr(const std::string& urlStr, const std::shared_ptr<pf::ViewController>& vc);

    // Where an advert or scanned address leads, decided before anything opens.
    struct AdTarget {
        enum Kind { None, Channel, Post, Web } kind = None;
        // The channel or topic id (its leading digits), or the address for the web screen.
        std::string value;
    };
    static AdTarget adTargetForUrlStr(const std::string& urlStr);

    // The portal prefixes of this product's channel and topic links.
    static std::string channelPrefix();
    static std::string postPrefix();
};
