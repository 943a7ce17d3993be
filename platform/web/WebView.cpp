#include "platform/web/WebView.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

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
    view->addSubview(view->content_);
    return view;
}

WebView::WebView(const Rect& frame, std::shared_ptr<WebEngine> engine) : View(frame), engine_(std::move(engine))
{
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    content_ = Label::create();
    content_->setNumberOfLines(0);
    content_->setFont(Font::systemFontOfSize(15));
    content_->setTextColor(Color::darkGray());
}

void WebView::layoutSubviews()
{
    Size fit = content_->sizeThatFits({bounds().width() - 2 * kMargin, 1e6});
    content_->setFrame({kMargin, kMargin, bounds().width() - 2 * kMargin, std::min(fit.height, bounds().height())});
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

bool WebView::engineShouldNavigate(const std::string& url, WebNavigationType type, bool mainFrame)
{
    auto d = delegate.lock();
    return !d || d->webViewShouldStartLoad(*this, url, type);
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
