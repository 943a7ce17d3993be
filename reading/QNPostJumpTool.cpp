/*
 * Decides where a tap leads and opens the screen for it. Topic and web pages are made through the
 * screen registry by name and pushed on the caller's navigation controller with the bottom bar
 * hidden. Advert and scanned addresses are first sorted by adTargetForUrlStr into channel, topic,
 * web or nothing, then opened through QNHtmlToApp. The portal prefixes join the portal host with
 * the bundle's app_kind.
 */
#include "reading/QNPostJumpTool.h"

#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/text/Utf16.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "web/QNHtmlToApp.h"

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    // Compares at most prefix.size() characters: an empty prefix matches any text, and a text
    // shorter than the prefix fails.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string portalPrefix(const char* kind)
{
    return "http://" + QNCoreTextRegularMatch::portalHost() + "/bbs/" +
           pf::Bundle::main().string("app_kind").value_or("") + "/" + kind + "/";
}

void pushHidingBottomBar(const std::shared_ptr<pf::ViewController>& screen, const std::shared_ptr<pf::ViewController>& vc)
{
    auto navigation = vc ? vc->navigationController() : nullptr;
    // Without a navigation controller nothing is pushed, and the caller is not told.
    if (!navigation)
        return;
    screen->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(screen, true);
}

// The id that follows a portal prefix: its leading digits, when it has two characters or more.
std::optional<std::string> portalId(const std::string& url, const std::string& prefix)
{
    const std::string rest = url.substr(prefix.size());
    // The length is counted in UTF-16 units, so a single character after the prefix yields no id.
    if (pf::utf16::length(rest) < 2)
        return std::nullopt;
    // Only the leading digits are kept: "12/x" becomes "12".
    return std::to_string(pf::json::intValue(pf::Json(rest)));
}

}  // namespace

std::string QNPostJumpTool::channelPrefix()
{
    return portalPrefix("channel");
}

std::string QNPostJumpTool::postPrefix()
{
    return portalPrefix("post");
}

void QNPostJumpTool::intoPage(const std::optional<std::string>& postId, std::int64_t index, const std::any& delegate,
                              const std::shared_ptr<pf::ViewController>& vc, const std::string& urlStr)
{
    // Only the start is checked, so "https" addresses also open the web screen.
    if (startsWith(urlStr, "http"))
        intoWebPage(urlStr, vc);
    else
        intoPostPage(postId, index, delegate, vc);
}

void QNPostJumpTool::intoPostPage(const std::optional<std::string>& postId, std::int64_t index,
                                  const std::any& delegate, const std::shared_ptr<pf::ViewController>& vc)
{
    ScreenArgs args{keys::index(index)};
    if (postId)
        args.set(keys::postId, *postId);
    // Only a std::weak_ptr<PostViewControllerDelegate> held in the any is passed on; any other
    // content, or an empty any, passes no delegate.
    if (auto* listener = std::any_cast<std::weak_ptr<PostViewControllerDelegate>>(&delegate))
        args.set(keys::postDelegate, *listener);
    auto page = Screens::make("PostViewController", args);
    page->setTitle(YTLocalizable::localized("查看话题"));
    pushHidingBottomBar(page, vc);
}

void QNPostJumpTool::intoWebPage(const std::string& urlStr, const std::shared_ptr<pf::ViewController>& vc)
{
    pushHidingBottomBar(Screens::make("QNSuperCSTabJumpVC", {keys::urlStr(urlStr)}), vc);
}

QNPostJumpTool::AdTarget QNPostJumpTool::adTargetForUrlStr(const std::string& urlStr)
{
    // A portal link that names no channel or topic opens nothing rather than the bare page.
    for (auto [prefix, kind] : {std::pair{channelPrefix(), AdTarget::Channel}, std::pair{postPrefix(), AdTarget::Post}}) {
        if (!startsWith(urlStr, prefix))
            continue;
        auto id = portalId(urlStr, prefix);
        return id ? AdTarget{kind, *id} : AdTarget{};
    }
    // Any other address that starts with "http" goes to the web screen whole.
    if (startsWith(urlStr, "http"))
        return {AdTarget::Web, urlStr};
    return {};
}

bool QNPostJumpTool::intoAdPageWithUrlStr(const std::string& urlStr, const std::shared_ptr<pf::ViewController>& vc)
{
    if (!vc)
        return false;
    // Each opens in a navigation controller of its own over `vc`, as a page link does: the web
    // screen with its back-a-page and close buttons.
    const AdTarget target = adTargetForUrlStr(urlStr);
    switch (target.kind) {
    case AdTarget::Channel:
        // value is always decimal text made by std::to_string, so std::stoll reads it back as the
        // same number.
        QNHtmlToApp::toPindaoVCWithPindaoId(std::stoll(target.value), vc);
        return true;
    case AdTarget::Post:
        QNHtmlToApp::toPostVCWithPostId(std::stoll(target.value), vc);
        return true;
    case AdTarget::Web:
        QNHtmlToApp::toWebVCWithUrlStr(target.value, vc);
        return true;
    case AdTarget::None:
        break;
    }
    return false;
}
