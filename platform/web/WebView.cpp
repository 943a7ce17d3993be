#include "platform/web/WebView.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace pf {

namespace {
constexpr double kMargin = 12;
}

std::shared_ptr<WebView> WebView::create(const Rect& frame, std::shared_ptr<WebEngine> engine)
{
    if (!engine)
        engine = HttpWebEngine::create();
    std::shared_ptr<WebView> view(new WebView(frame, std::move(engine)));
    view->engine_->setClient(std::static_pointer_cast<WebEngineClient>(view));
    // The tree takes shared pointers, so the page's text is added once the view has one.
    view->addSubview(view->scroll_);
    view->scroll_->addSubview(view->content_);
    return view;
}

WebView::WebView(const Rect& frame, std::shared_ptr<WebEngine> engine) : View(frame), engine_(std::move(engine))
{
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    scroll_ = ScrollView::create(bounds());
    scroll_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    scroll_->setAlwaysBounceVertical(true);
    content_ = Label::create();
    content_->setNumberOfLines(0);
    content_->setFont(Font::systemFontOfSize(15));
    content_->setTextColor(Color::darkGray());
}

void WebView::layoutSubviews()
{
    scroll_->setFrame(bounds());
    double width = bounds().width() - 2 * kMargin;
    Size fit = content_->sizeThatFits({width, 1e6});
    content_->setFrame({kMargin, kMargin, width, fit.height});
    scroll_->setContentSize({bounds().width(), fit.height + 2 * kMargin});
}

void WebView::loadRequest(const std::string& url) { engine_->load(url); }
void WebView::reload() { engine_->reload(); }
void WebView::stopLoading() { engine_->stopLoading(); }
bool WebView::canGoBack() const { return engine_->canGoBack(); }
void WebView::goBack() { engine_->goBack(); }
bool WebView::isLoading() const { return engine_->isLoading(); }
std::string WebView::currentUrl() const { return engine_->currentUrl(); }

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    return engine_->evaluateScript(script);
}

bool WebView::engineShouldNavigateRequest(const WebNavigationRequest& request)
{
    auto d = delegate.lock();
    if (!d)
        return true;
    // Kept for the delegate's call only: a decision made inside it may start another load.
    WebNavigationRequest outer = navigation_;
    navigation_ = request;
    bool go = d->webViewShouldStartLoad(*this, request.url, request.type);
    navigation_ = outer;
    return go;
}

void WebView::engineDidStartLoad()
{
    if (auto d = delegate.lock())
        d->webViewDidStartLoad(*this);
}

void WebView::engineDidFinishLoad()
{
    if (auto d = delegate.lock())
        d->webViewDidFinishLoad(*this);
}

void WebView::engineDidFailLoad(const std::string& error)
{
    if (auto d = delegate.lock())
        d->webViewDidFailLoad(*this, error);
}

void WebView::engineContentChanged()
{
    content_->setText(engine_->text());
    setNeedsLayout();
    setNeedsDisplay();
}

}  // namespace pf
