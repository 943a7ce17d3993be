/*
 * Shows a dark centred panel over a view with a spinner, a bar, a custom view or only text, fading
 * it in and out. Setters store state and call rebuild, which creates, reuses or removes subviews
 * to match the mode; layoutSubviews then stacks the indicator, label and details vertically and
 * records their size for panelRect, which draw fills. show and hide bump a generation counter, so
 * only the latest hide's finish runs done, which removes the overlay if asked and runs the
 * completion. Label texts that are shown go into a process-wide log capped at 256 entries.
 */
#include "platform/ui/ProgressHUD.h"
#include "platform/foundation/ProcessState.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <cairo.h>

#include <algorithm>
#include <limits>

namespace pf {

namespace {
constexpr double kPadding = 4;
constexpr double kBarWidth = 120;

std::vector<std::string>& textLog()
{
    static std::vector<std::string> log;
    // The reset hook is registered once, on the first use of the log.
    static const bool resets = [] {
        pf::ProcessState::onReset("ProgressHUD.shownTexts", [] { log.clear(); });
        return true;
    }();
    (void)resets;
    return log;
}

// The log lives as long as the process: only the latest texts are kept, so a long session of
// toasts does not add up.
constexpr std::size_t kShownTextsKept = 256;

void logShownText(const std::string& text)
{
    auto& log = textLog();
    if (log.size() >= kShownTextsKept)
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - kShownTextsKept + 1));
    log.push_back(text);
}
}  // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<View>& view)
{
    std::shared_ptr<ProgressHUD> hud(new ProgressHUD());
    // Starts out covering the view, and autoresizing keeps it covering as the view resizes.
    if (view)
        hud->setFrame(view->bounds());
    return hud;
}

ProgressHUD::ProgressHUD() : View({})
{
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Invisible until show fades it in.
    setAlpha(0);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated)
{
    if (!view)
        return nullptr;
    auto hud = create(view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view)
{
    if (!view)
        return nullptr;
    auto& subs = view->subviews();
    // Searched from the last subview, so the topmost overlay is found first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it))
            return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    // The overlay found here always leaves its view once hidden.
    hud->removeFromSuperViewOnHide = true;
    hud->hide(animated);
    return true;
}

const std::vector<std::string>& ProgressHUD::shownTexts()
{
    return textLog();
}

void ProgressHUD::clearShownTexts()
{
    textLog().clear();
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    mode_ = mode;
    rebuild();
}

void ProgressHUD::setLabelText(const std::string& text)
{
    labelText_ = text;
    // Only texts set while showing are logged here; show logs a text that was set beforehand.
    if (showing_ && !text.empty())
        logShownText(text);
    rebuild();
}

void ProgressHUD::setDetailsLabelText(const std::string& text)
{
    detailsText_ = text;
    rebuild();
}

void ProgressHUD::setProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    // The bar exists only in DeterminateHorizontalBar mode; otherwise the value is kept until
    // rebuild creates the bar.
    if (bar_)
        bar_->setProgress(progress_);
}

void ProgressHUD::setCustomView(const std::shared_ptr<View>& view)
{
    // The old custom view leaves the overlay whatever the mode is.
    if (custom_)
        custom_->removeFromSuperview();
    custom_ = view;
    rebuild();
}

void ProgressHUD::rebuild()
{
    // Both labels are created together on the first rebuild and kept for the overlay's life.
    if (!label_) {
        label_ = Label::create();
        label_->setFont(Font::boldSystemFontOfSize(16));
        label_->setTextColor(Color::white());
        label_->setTextAlignment(TextAlignment::Center);
        addSubview(label_);
        details_ = Label::create();
        details_->setFont(Font::boldSystemFontOfSize(12));
        details_->setTextColor(Color::white());
        details_->setTextAlignment(TextAlignment::Center);
        details_->setNumberOfLines(0);
        addSubview(details_);
    }
    label_->setText(labelText_);
    details_->setText(detailsText_);
    // The spinner and the bar each exist only in their own mode; switching away removes and drops
    // them.
    if (mode_ == ProgressHUDMode::Indeterminate) {
        if (!spinner_) {
            spinner_ = ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge);
            addSubview(spinner_);
        }
        spinner_->startAnimating();
    } else if (spinner_) {
        spinner_->removeFromSuperview();
        spinner_.reset();
    }
    if (mode_ == ProgressHUDMode::DeterminateHorizontalBar) {
        if (!bar_) {
            bar_ = ProgressView::create(Rect{0, 0, kBarWidth, 2});
            bar_->progressTintColor = Color::white();
            bar_->trackTintColor = Color::white(1, 0.2);
            addSubview(bar_);
        }
        bar_->setProgress(progress_);
    } else if (bar_) {
        bar_->removeFromSuperview();
        bar_.reset();
    }
    if (custom_) {
        // The custom view joins only in CustomView mode and is not added again if it is already a
        // subview.
        if (mode_ == ProgressHUDMode::CustomView && custom_->superview().get() != this)
            addSubview(custom_);
        else if (mode_ != ProgressHUDMode::CustomView)
            custom_->removeFromSuperview();
    }
    setNeedsLayout();
}

void ProgressHUD::layoutSubviews()
{
    Rect b = bounds();
    double maxWidth = b.width() - 4 * margin;
    // The indicator is the spinner, else the bar, else the custom view in CustomView mode.
    std::shared_ptr<View> indicator = spinner_ ? spinner_ : bar_ ? std::static_pointer_cast<View>(bar_)
                                                 : (mode_ == ProgressHUDMode::CustomView ? custom_ : nullptr);
    Size is = indicator ? indicator->frame().size : Size{};
    // The label keeps its one-line width, cut to the space left after four margins, while the
    // details wrap at that width.
    Size ls = labelText_.empty() ? Size{} : label_->sizeThatFits({});
    ls.width = std::min(ls.width, maxWidth);
    Size ds = detailsText_.empty() ? Size{} : details_->sizeThatFits({maxWidth, 0});
    double w = std::max({is.width, ls.width, ds.width});
    double h = is.height + ls.height + ds.height;
    // Padding goes only between parts that are present: an indicator 37 high and a label 20 high
    // with no details give 37 + 4 + 20 = 61.
    if (is.height > 0 && ls.height > 0)
        h += kPadding;
    if (ds.height > 0 && (is.height > 0 || ls.height > 0))
        h += kPadding;
    contentSize_ = {w, h};
    // The stack is centred on the view's middle shifted by the offsets, the same centre panelRect
    // uses.
    double y = b.midY() + yOffset - h / 2;
    double cx = b.midX() + xOffset;
    if (indicator) {
        indicator->setFrame({cx - is.width / 2, y, is.width, is.height});
        y += is.height + (ls.height > 0 ? kPadding : 0);
    }
    label_->setFrame({cx - ls.width / 2, y, ls.width, ls.height});
    y += ls.height + (ds.height > 0 ? kPadding : 0);
    details_->setFrame({cx - ds.width / 2, y, ds.width, ds.height});
    setNeedsDisplay();
}

Rect ProgressHUD::panelRect() const
{
    Rect b = bounds();
    // Example: content 80 by 61 with margin 20 gives a 120 by 101 panel; in spinner or custom
    // modes the width is raised to the height only when the panel is taller than wide.
    double w = contentSize_.width + 2 * margin, h = contentSize_.height + 2 * margin;
    if (mode_ == ProgressHUDMode::Indeterminate || mode_ == ProgressHUDMode::CustomView) {
        // Never narrower than tall for the spinner look.
        w = std::max(w, h);
    }
    return {b.midX() + xOffset - w / 2, b.midY() + yOffset - h / 2, w, h};
}

void ProgressHUD::draw(cairo_t* cr, const Rect& rect)
{
    Rect b = bounds();
    if (dimBackground) {
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
    }
    Rect p = panelRect();
    // Only the dimming and the panel are drawn here; the subviews draw themselves on top.
    roundedRectPath(cr, p, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_fill(cr);
}

void ProgressHUD::show(bool animated)
{
    if (auto s = superview())
        setFrame(s->bounds());
    rebuild();
    // The new generation makes a pending hide's finish callback stale, so an earlier fade-out
    // cannot remove an overlay that was shown again.
    showing_ = true;
    ++generation_;
    // Showing drops any delayed hide.
    hideTimer_.reset();
    if (!labelText_.empty())
        logShownText(labelText_);
    if (animated)
        Animation::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
    else
        Animation::performWithoutAnimation([this] { setAlpha(1); });
}

void ProgressHUD::hide(bool animated)
{
    // A second hide does nothing, so the first hide's finish stays valid.
    if (!showing_)
        return;
    showing_ = false;
    hideTimer_.reset();
    std::uint64_t generation = ++generation_;
    // A weak reference, so the animation callback does not keep a removed overlay alive.
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared());
    auto finished = [weak, generation](bool) {
        auto self = weak.lock();
        if (self && self->generation_ == generation)
            self->done();
    };
    if (animated) {
        Animation::animateWithDuration(kFadeDuration, [this] { setAlpha(0); }, finished);
    } else {
        Animation::performWithoutAnimation([this] { setAlpha(0); });
        // Without animation the overlay finishes at once.
        done();
    }
}

void ProgressHUD::hide(bool animated, double afterDelay)
{
    // A zero, negative or NaN delay hides at once.
    if (!(afterDelay > 0)) {
        hide(animated);
        return;
    }
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared());
    // The timer is a member: it dies with the overlay.
    hideTimer_ = Timer::scheduled(afterDelay, false, [weak, animated] {
        if (auto self = weak.lock())
            self->hide(animated);
    });
}

void ProgressHUD::done()
{
    // Holds a strong reference, so the overlay survives removeFromSuperview while the completion
    // runs.
    auto keep = shared();
    if (spinner_)
        spinner_->stopAnimating();
    if (removeFromSuperViewOnHide)
        removeFromSuperview();
    // The completion is copied first, so it still runs if it replaces completionBlock.
    if (auto completion = completionBlock)
        completion();
}

}  // namespace pf
