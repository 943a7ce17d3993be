// What the bridge does with a page call's argument once it is parsed: the picture preview's list,
// the ajax address and values, the ktApi action and parameters, the scanner's mode and suffix.
// The call comes from a page of the portal, loaded in a web view whose every navigation the
// bridge decides; replies come from a server that answers every request with the input's last
// piece (other hosts reach it as a proxy).
//
// Input: one byte picks the call, then the rest of the call's address up to a zero byte, then
// (for the scanner) the text it read up to a zero byte, then the reply.
//
// Whatever the page writes, every answer the client runs in the page is a kt.success or kt.fail
// call whose name is one string literal the page reads back (no line break, no way out of the
// literal), and the picture viewer only ever opens web pictures at an index inside its list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "web/QNHtmlToApp.h"

namespace {

const char* const kCalls[] = {"udv://dv.previewImage?", "udv://dv.ajax?", "udv://dv.ktApi?",
                              "udv://dv.scanQRCode", "udv://dv.shareToWechatMoments?"};

struct Decider : pf::WebViewDelegate {
    std::shared_ptr<pf::ViewController> vc;
    bool webViewShouldStartLoad(pf::WebView& web, const std::string& url, pf::WebNavigationType) override
    {
        return !QNHtmlToApp::isSupCSRuleWithUrlStr(url, vc, web.self<pf::WebView>());
    }
};

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The JSON string literal starting at `at` (an opening '"'): it must end inside the script and
// hold no raw line break, or the page's script would end there.
void requireLiteral(const std::string& script, std::size_t at)
{
    if (at >= script.size() || script[at] != '"')
        std::abort();
    std::size_t i = at + 1;
    for (; i < script.size() && script[i] != '"'; ++i) {
        if (script[i] == '\n' || script[i] == '\r' || script.compare(i, 3, "\u2028") == 0 ||
            script.compare(i, 3, "\u2029") == 0)
            std::abort();
        if (script[i] == '\\')
            ++i;
    }
    if (i >= script.size() || !pf::json::parse(script.substr(at, i + 1 - at)))
        std::abort();
}

void requireAnswer(const std::string& script)
{
    static const std::string success = "javascript:kt.success(", fail = "javascript:kt.fail(",
                             scan = "javascript:kt.success('scanQRCode',{'resultStr':";
    if (script.rfind(scan, 0) == 0)
        requireLiteral(script, scan.size());
    else if (script.rfind(success, 0) == 0)
        requireLiteral(script, success.size());
    else if (script.rfind(fail, 0) == 0)
        requireLiteral(script, fail.size());
    else
        std::abort();
    if (script.size() < 2 || script.compare(script.size() - 2, 2, ");") != 0)
        std::abort();
}

void settle()
{
    pf::RunLoop::main().runUntil([] { return pf::HttpClient::shared().activeCount() == 0; }, 5);
    pf::RunLoop::main().runUntilIdle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    static const bool proxied = [] {
        // Addresses a page names go to the reply server, never out of the machine.
        std::string origin = pf::fuzz::replyServer();
        origin.pop_back();
        ::setenv("http_proxy", origin.c_str(), 1);
        ::setenv("https_proxy", origin.c_str(), 1);
        return true;
    }();
    (void)proxied;

    pf::fuzz::Input input(data, size);
    std::string call = kCalls[input.byte() % std::size(kCalls)];
    call += input.piece();
    const std::string scanned(input.piece());
    const std::string reply(input.rest());

    pf::fuzz::installScreens();
    std::string host = pf::fuzz::replyServer().substr(7);
    host.pop_back();
    QNCoreTextRegularMatch::setPortalHost(host);
    ApiUrl::setServerRoot(pf::fuzz::replyServer());

    Screens::add("LookPictureVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        const auto urls = args.get(keys::imgUrlStrs);
        const auto index = args.get(keys::index);
        if (index < 0 || static_cast<std::size_t>(index) >= urls.size())
            std::abort();
        for (const auto& url : urls)
            if (!isWebAddress(url))
                std::abort();
        return pf::ViewController::create();
    });
    std::function<void(const std::string&)> finish;
    Screens::add("ScanViewController", [&finish](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        (void)args.get(keys::handleCode);
        finish = args.get(keys::didFinish);
        return pf::ViewController::create();
    });

    auto decider = std::make_shared<Decider>();
    decider->vc = pf::ViewController::create();
    decider->vc->view()->setFrame({0, 0, 320, 568});
    auto web = pf::WebView::create({0, 0, 320, 480});
    web->delegate = decider;
    pf::fuzz::setReply("<title>portal</title><p>portal</p>");
    web->loadRequest(pf::fuzz::replyServer() + "portal/page");
    pf::RunLoop::main().runUntil([&] { return !web->isLoading() && !web->currentUrl().empty(); }, 5);

    auto& engine = static_cast<pf::HttpWebEngine&>(web->engine());
    pf::fuzz::setReply(reply);
    engine.pageNavigates(call, pf::WebNavigationType::Other, true);
    settle();
    if (finish) {
        finish(scanned);
        settle();
        // The suffix a scan left goes with the next short link resolved.
        engine.pageNavigates(QNHtmlToApp::portalBase() + "abc12", pf::WebNavigationType::LinkClicked, true);
        settle();
    }
    for (const auto& script : engine.evaluatedScripts())
        requireAnswer(script);

    web->stopLoading();
    web.reset();
    decider.reset();
    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    return 0;
}
