/*
 * Drives a page engine and passes its reports on to the delegate. create makes the view the
 * engine's client and builds a scroll view holding a label; for engines that only show text,
 * engineContentChanged fills that label with the page's text and links. Taps on the label go
 * through linkAt to the engine's tapLinkAt. For native engines, draw either clears a hole where
 * the host's widget shows or paints the engine's last snapshot. Each navigation passes through
 * engineDecideNavigation, which exposes the request as currentNavigation while the delegate
 * decides.
 */
#include "platform/web/WebView.h"

#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/text/ShapedText.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace pf {

namespace {
// Space around the label on its left, right and top; layout adds it again below the text.
constexpr double kMargin = 12;
}

std::shared_ptr<WebView> WebView::create(const Rect& frame, std::shared_ptr<WebEngine> engine)
{
    if (!engine)
        engine = WebEngine::makeDefault();
    std::shared_ptr<WebView> view(new WebView(frame, std::move(engine)));
    // The engine keeps only a weak reference to its client, so it never keeps the view alive; this
    // needs the shared pointer, so it cannot run in the constructor.
    view->engine_->setClient(std::static_pointer_cast<WebEngineClient>(view));
    // The tree takes shared pointers, so the page's text is added once the view has one.
    view->addSubview(view->scroll_);
    view->scroll_->addSubview(view->content_);
    // A native engine shows the page itself: the page's text stays out of sight, while the
    // scroll view keeps the insets screens set on it.
    view->content_->setHidden(view->engine_->isNative());
    // A tap on a link's words follows it, as in a browser.
    std::weak_ptr<WebView> weak = view;
    view->content_->setUserInteractionEnabled(true);
    // The handler holds the view weakly because the view owns the label and the label owns the
    // recognizer; a strong capture would keep all three alive.
    view->content_->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->tapContent(tap.locationInView(self->content_.get()));
    }));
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
    // The height is left open, so the label grows with its text: bounds 320 wide give a 296-wide
    // label, and a 900-high text gives a content height of 924.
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

void WebView::evaluateJavaScript(const std::string& script, WebScriptCompletion completion)
{
    // Held weakly, so a result that arrives after the view is gone still reaches `completion`
    // unchanged.
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared());
    const bool measures = script.find("scrollHeight") != std::string::npos;
    engine_->evaluateScript(script, [weak, measures, completion = std::move(completion)](const std::string& result) {
        std::string answer = result;
        // An engine that only shows text measures the page as that text at the view's width.
        if (auto self = weak.lock(); self && answer.empty() && measures && !self->engine_->isNative()) {
            // The page is laid out first, so the height reflects the current text; a height of
            // 812.3 answers "813".
            self->layoutSubviews();
            answer = std::to_string(static_cast<long>(std::ceil(self->scroll_->contentSize().height)));
        }
        if (completion)
            completion(answer);
    });
}

Rect WebView::pageRect() const
{
    // With bounds 320×480 and a top inset of 64, the page is at y 64 and 416 high; the max keeps
    // the size at zero when the insets exceed the bounds.
    const EdgeInsets insets = scroll_->contentInset();
    const Rect b = bounds();
    return {b.x() + insets.left, b.y() + insets.top, std::max(0.0, b.width() - insets.left - insets.right),
            std::max(0.0, b.height() - insets.top - insets.bottom)};
}

bool WebView::isMovingOrFaded() const
{
    // Walks from this view up through every ancestor; any one animating or translucent is enough.
    for (const View* v = this; v; v = v->superview().get())
        if (v->isAnimating() || v->alpha() < 1)
            return true;
    return false;
}

void WebView::draw(cairo_t* cr, const Rect& rect)
{
    if (!engine_->isNative())
        return;
    const Rect page = pageRect();
    // An empty page draws nothing, and placeNative is not asked.
    if (page.width() <= 0 || page.height() <= 0)
        return;
    // Where the host's widget can follow the view, the page shows through a transparent hole;
    // elsewhere (moving, fading, a screenshot) its last picture stands in.
    if (!isMovingOrFaded() && engine_->placeNative(cr, page)) {
        cairo_save(cr);
        cairo_rectangle(cr, page.x(), page.y(), page.width(), page.height());
        // CLEAR makes the pixels transparent rather than painting over them; save/restore keeps
        // the operator from affecting later drawing.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* picture = engine_->lastSnapshot();
    if (!picture)
        return;
    const int w = cairo_image_surface_get_width(picture);
    if (w <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, page.x(), page.y(), page.width(), page.height());
    cairo_clip(cr);
    cairo_translate(cr, page.x(), page.y());
    // The snapshot is scaled evenly to the page's width: a 640-pixel snapshot on a 320-wide page
    // gives s = 0.5. Whatever falls below the page is clipped.
    const double s = page.width() / w;
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

AttributedString WebView::pageText() const
{
    TextAttributes plain;
    plain.font = content_->font();
    plain.color = content_->textColor();
    AttributedString text(engine_->text(), plain);
    for (const WebLink& link : links_)
        text.setColor(kLinkColor, link.range);
    return text;
}

std::optional<WebLink> WebView::linkAt(Point point) const
{
    if (links_.empty())
        return std::nullopt;
    // The text is shaped again at the label's width on every call, so hit testing matches what the
    // label shows.
    auto shaped = ShapedText::create(pageText(), content_->bounds().width());
    for (const TextLine& line : shaped->lines()) {
        // Each line's band reaches half its leading above and below, so the gaps between lines
        // also count as hits.
        if (point.y < line.baseline - line.ascent - line.leading / 2 || point.y > line.baseline + line.descent + line.leading / 2)
            continue;
        for (const GlyphRun& run : line.runs) {
            const double left = line.x + run.offset;
            if (point.x < left || point.x > left + run.width)
                continue;
            // A run belongs to the first link whose range holds the run's first unit.
            for (const WebLink& link : links_)
                if (run.range.location >= link.range.location &&
                    run.range.location < link.range.location + link.range.length)
                    return link;
        }
    }
    return std::nullopt;
}

void WebView::tapContent(Point point)
{
    if (auto link = linkAt(point))
        engine_->tapLinkAt(link->number);
}

void WebView::engineDecideNavigation(const WebNavigationRequest& request, WebDecision decide)
{
    auto d = delegate.lock();
    if (!d) {
        decide(true);
        return;
    }
    // Kept for the delegate's call only: a decision made inside it may start another load.
    WebNavigationRequest outer = navigation_;
    navigation_ = request;
    d->webViewDecidePolicy(*this, request, std::move(decide));
    navigation_ = outer;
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
    // Without links the label takes plain text; otherwise it takes the colored text. Layout and a
    // redraw are then requested either way.
    links_ = engine_->links();
    if (links_.empty())
        content_->setText(engine_->text());
    else
        content_->setAttributedText(pageText());
    setNeedsLayout();
    setNeedsDisplay();
}

}  // namespace pf
