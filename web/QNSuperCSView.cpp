/*
 * Shows one short-link card inside laid-out text and drives its segment through states kept in the
 * segment itself: 0 before any request, 1 requested, 2 picture, 3 measured page. The first layout
 * in state 0 sends the link out for resolution. A picture result sets the segment's height from
 * the preview's shape and asks the host to lay the text out again. A page result loads the page,
 * and the height measured after the load moves the segment to state 3 and refreshes the host.
 * layoutSubviews then sizes the picture or page from the segment's rectangle.
 */
#include "web/QNSuperCSView.h"

#include <cmath>

#include "core/ApiUrl.h"
#include "core/QNAppSetting.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "web/QNHtmlToApp.h"
#include "web/QNSuperCS.h"
#include "web/QNSuperCSTabVC.h"

std::shared_ptr<QNSuperCSView> QNSuperCSView::create(const pf::Rect& frame)
{
    return std::shared_ptr<QNSuperCSView>(new QNSuperCSView(frame));
}

QNSuperCSView::QNSuperCSView(const pf::Rect& frame)
    : pf::Label(frame)
{
    // The loading text stays underneath once a picture or page is laid over the card.
    setText(YTLocalizable::localized("加载中..."));
    setFont(pf::Font::systemFontOfSize(14));
    setTextColor(pf::Color::gray());
    setTextAlignment(pf::TextAlignment::Center);
    // Lets touches reach the subviews, where the picture's tap is recognized.
    setUserInteractionEnabled(true);
}

std::shared_ptr<pf::WebView> QNSuperCSView::webView()
{
    if (!webView_) {
        webView_ = pf::WebView::create(pf::Rect{});
        // Scrolling is off: the page is shown at its full measured height, so the text around it
        // does the scrolling.
        webView_->scrollView()->setScrollEnabled(false);
        webView_->delegate = self<pf::WebViewDelegate>();
        // A card's page runs the portal's link rewrite: its new-window links open web screens.
        webView_->setRewritesNewWindowLinks(true);
        addSubview(webView_);
    }
    return webView_;
}

std::shared_ptr<pf::ImageView> QNSuperCSView::imageView()
{
    if (!imageView_) {
        imageView_ = pf::ImageView::create(pf::Rect{});
        imageView_->setUserInteractionEnabled(true);
        imageView_->addGestureRecognizer(pf::TapGestureRecognizer::create(
            [weak = weakSelf<QNSuperCSView>()](pf::GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->imageViewClicked();
            }));
        addSubview(imageView_);
    }
    return imageView_;
}

double QNSuperCSView::pictureHeight(double width, const pf::Size& previewSize)
{
    // Whole points only, from a whole column width, as the text is laid out in whole points.
    const double ratio = previewSize.height / previewSize.width;
    // For example, a width of 320.7 and a 600x400 preview give a ratio of 0.667; floor(320) times
    // 0.667 is 213.3, so the result is 213.
    const double height = std::floor(std::floor(width) * ratio);
    // A zero preview width makes the ratio infinite or NaN, and a negative ratio gives a negative
    // height; both fall back to a square of floor(width).
    return std::isfinite(height) && height >= 0 ? height : std::floor(width);
}

void QNSuperCSView::layoutSubviews()
{
    pf::Label::layoutSubviews();
    // Without a segment, the card is only its loading label.
    if (!coreText_)
        return;
    const std::int64_t state = coreText_->state;
    // Resolution starts from layout, once. startResolving moves the state to 1 at once, so later
    // layouts while the request runs stop below for lack of data.
    if (state == 0) {
        startResolving();
        return;
    }
    // Until a result is stored there is nothing to size.
    if (!coreText_->kindData)
        return;
    const pf::Size size = coreText_->rect.size;
    // The picture keeps a 4-point margin above and below within the segment's height; the page
    // fills the segment.
    if (state == 2)
        imageView()->setFrame({0, 4, size.width, size.height - 8});
    else if (state == 3)
        webView()->setFrame({0, 0, size.width, size.height});
}

void QNSuperCSView::startResolving()
{
    coreText_->state = 1;
    // Without a session an empty string is sent; the device id and position go with every request.
    std::string sid = VelmoUtil::hasSessionId() ? VelmoUtil::getSessionIdStr() : std::string();
    auto parameters = QNSuperCS::parameterWithcs(coreText_->string, VelmoUtil::getUdidStr(), sid, QNSuperCS::gpsText());
    // The pending resolution holds the card until it has run.
    auto self = this->self<QNSuperCSView>();
    // A missing result does nothing. The state stays 1, so no later layout asks again.
    QNSuperCS::startCardRequest(parameters, [self](std::optional<QNSuperCS::Resolution> resolution) {
        if (!resolution)
            return;
        pf::Log::info("customDict %s", QNSuperCS::resultLogText(*resolution).c_str());
        auto segment = self->coreText_;
        auto host = self->delegate.lock();
        // The result is copied into the segment, which can outlive both the request and the card.
        auto kept = std::make_shared<QNSuperCS::Resolution>(*resolution);
        if (resolution->preview == QNSuperCS::Resolution::Image) {
            // Without a host, a picture result is dropped and the segment stays in state 1, since
            // no one could lay the text out for the new height.
            if (!host)
                return;
            self->imageID = resolution->imageId;
            segment->kindData = kept;
            segment->rect.size.height = pictureHeight(segment->rect.size.width, resolution->size);
            segment->state = 2;
            // The id string is parsed as JSON to get its number. The picture is requested with
            // 400, and the default background shows while it loads.
            const std::int64_t id = pf::json::intValue(pf::Json(self->imageID));
            self->imageView()->setImageWithURL(ApiUrl::getImageUrlStrFromID(id, 400), pf::Image::named("default_bg.png"));
            host->supCSViewShouldRefresh(*self);
        } else if (resolution->preview == QNSuperCS::Resolution::Html) {
            // A page result only stores the data and starts the load. The state stays 1 until
            // webViewDidFinishLoad measures the height.
            segment->kindData = kept;
            auto web = self->webView();
            web->setFrame({0, 0, segment->rect.size.width, segment->rect.size.height});
            // A load that is already running is not restarted.
            if (!web->isLoading())
                web->loadRequest(resolution->urlStr);
        }
    });
}

void QNSuperCSView::refreshHost()
{
    if (auto host = delegate.lock())
        host->supCSViewShouldRefresh(*this);
}

bool QNSuperCSView::webViewShouldStartLoad(pf::WebView& webView, const std::string& url, pf::WebNavigationType)
{
    // The bridge needs the topic screen to open what it claims; with no topic screen, every
    // address simply loads in the card.
    auto topicPage = QNAppSetting::standardSetting().postController();
    if (!topicPage)
        return true;
    return !QNHtmlToApp::isSupCSRuleWithUrlStr(url, topicPage, webView.self<pf::WebView>());
}

void QNSuperCSView::webViewDidFinishLoad(pf::WebView& webView)
{
    // The same rewrite as the portal tab, so the card's new-window links come back as newtab:
    // addresses.
    webView.evaluateJavaScript(QNSuperCSTabVC::linkRewriteScript());
    // The answer comes later: it goes to the segment measured, even if the card shows another
    // one by then.
    std::weak_ptr<QNSuperCSView> weak = self<QNSuperCSView>();
    std::shared_ptr<QNCoreText> segment = coreText_;
    // Asks for the larger of the body's and the document's scroll height, which is the page's full
    // content height.
    webView.evaluateJavaScript("javascript: Math.max(document.body.scrollHeight,document.documentElement.scrollHeight);",
                               [weak, segment](const std::string& answer) {
                                   // The measured height replaces the segment's, and state 3 lets
                                   // layoutSubviews size the web view to it. The host is told even
                                   // when the segment holds no data.
                                   const double height = static_cast<double>(pf::json::intValue(pf::Json(answer)));
                                   if (segment && segment->kindData) {
                                       pf::Rect& rect = segment->rect;
                                       // The page reaches 10 points past each side of the text column, once.
                                       if (rect.origin.x == 0) {
                                           // A column at x 0 that is 300 wide becomes x -10 and
                                           // 320 wide. A later load finds x -10 and leaves the
                                           // width alone.
                                           rect.origin.x = -10;
                                           rect.size.width += 20;
                                       }
                                       rect.size.height = height;
                                       segment->state = 3;
                                   }
                                   if (auto self = weak.lock())
                                       self->refreshHost();
                               });
}

void QNSuperCSView::imageViewClicked()
{
    pf::Log::info("点击超链图片");
    auto topicPage = QNAppSetting::standardSetting().postController();
    // kindData is only ever set to a resolution in startResolving, so the cast reads it as one.
    auto resolution = coreText_ ? std::static_pointer_cast<QNSuperCS::Resolution>(coreText_->kindData) : nullptr;
    if (!topicPage || !resolution)
        return;
    // Opens the resolved target address over the topic screen.
    QNHtmlToApp::toWebVCWithUrlStr(resolution->urlStr, topicPage);
}
