/*
 * Turns pulling a table or collection view past its edge into a load. setScrollView registers an
 * offset observer whose calls reach scrollViewContentOffsetDidChange, which moves the band between
 * Normal, Pulling and Refreshing through setState. The header and footer override setState and add
 * their inset changes only when the base answers true. A start asked for before the band has a
 * window waits as WillRefreshing until the first layout, which also records the scroll view's
 * inset. The owner's load begins in the begin block on entering Refreshing and ends through
 * endRefreshing or an end text.
 */
#include "core/RefreshBaseView.h"

#include <cmath>

#include "core/YTLocalizable.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

// The arrow when its picture cannot be read: the size the picture has.
constexpr pf::Size kArrowSize{15, 40};

}  // namespace

RefreshBaseView::RefreshBaseView() : pf::View(pf::Rect{0, 0, pf::kScreenWidth, kHeight}) {}

RefreshBaseView::~RefreshBaseView()
{
    // Unregisters every observer this band added, if the watched scroll view still exists.
    free();
}

void RefreshBaseView::setUp()
{
    setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    setBackgroundColor(pf::Color::clear());
    const double width = bounds().size.width;

    auto label = pf::Label::create({0, 23, width, 20});
    label->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    label->setFont(pf::Font::boldSystemFontOfSize(13));
    label->setTextColor(pf::Color::rgb255(150, 150, 150));
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(pf::TextAlignment::Center);
    addSubview(label);
    statusLabel_ = label;

    auto picture = pf::Image::named("RefreshView/arrow.png");
    auto arrow = pf::ImageView::create(picture);
    arrow->setBounds({0, 0, picture ? picture->size().width : kArrowSize.width,
                      picture ? picture->size().height : kArrowSize.height});
    arrow->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin | pf::Autoresizing::FlexibleRightMargin);
    // The arrow sits 70 points left of centre, vertically centred in the 64-point band; the
    // spinner then takes the same place and size.
    arrow->setCenter({width / 2 - 70, kHeight / 2});
    addSubview(arrow);
    arrowImage_ = arrow;

    auto spinner = pf::ActivityIndicatorView::create(pf::ActivityIndicatorViewStyle::Gray);
    spinner->setBounds(arrow->bounds());
    spinner->setAutoresizingMask(arrow->autoresizingMask());
    spinner->setCenter(arrow->center());
    addSubview(spinner);
    activityView_ = spinner;

    // State 0 differs from Normal, so setState(Normal) sees a change and runs its branch, showing
    // the arrow.
    state_ = 0;
    setState(Normal);
}

void RefreshBaseView::setFrame(const pf::Rect& frame)
{
    pf::Rect band = frame;
    band.size.height = kHeight;
    pf::View::setFrame(band);
}

void RefreshBaseView::setBounds(const pf::Rect& bounds)
{
    pf::Rect band = bounds;
    band.size.height = kHeight;
    pf::View::setBounds(band);
}

void RefreshBaseView::setScrollView(const std::shared_ptr<pf::ScrollView>& scrollView)
{
    free();
    scrollView_ = scrollView;
    if (!scrollView)
        return;
    observed_ = scrollView;
    // A short or empty list must still be pulled, or it could never reload or page.
    scrollView->setAlwaysBounceVertical(true);
    keepObserver(scrollView->addContentOffsetObserver(
        pf::weakBind(self<RefreshBaseView>(), [](RefreshBaseView& band, pf::ScrollView& watched) {
            band.scrollViewContentOffsetDidChange(watched);
        })));
    // The band is added only when it is not already the subview, so a repeated call does not
    // re-add it.
    if (superview().get() != scrollView.get())
        scrollView->addSubview(shared());
}

void RefreshBaseView::willMoveToSuperview(pf::View* newSuperview)
{
    // Taken off its list, the band lets go of it.
    if (!newSuperview && superview()) {
        free();
        scrollView_.reset();
    }
}

void RefreshBaseView::free()
{
    if (auto watched = observed_.lock())
        for (auto id : observers_)
            watched->removeObserver(id);
    observers_.clear();
    observed_.reset();
}

void RefreshBaseView::layoutSubviews()
{
    // Only the first layout with a live scroll view records the initial inset and places the band;
    // later layouts return early.
    if (hasInitInset_)
        return;
    auto scrollView = scrollView_.lock();
    if (!scrollView)
        return;
    scrollViewInitInset_ = scrollView->contentInset();
    placeInScrollView();
    hasInitInset_ = true;
    // A beginRefreshing made before the band had a window takes effect here, once the inset is
    // known.
    if (state_ == WillRefreshing)
        setState(Refreshing);
}

int RefreshBaseView::totalDataCountInScrollView() const
{
    auto scrollView = scrollView_.lock();
    int total = 0;
    if (auto table = std::dynamic_pointer_cast<pf::TableView>(scrollView)) {
        // Example: a table with two sections of 3 and 5 rows gives 8.
        for (int section = 0; section < table->numberOfSections(); ++section)
            total += table->numberOfRowsInSection(section);
    } else if (auto collection = std::dynamic_pointer_cast<pf::CollectionView>(scrollView)) {
        for (int section = 0; section < collection->numberOfSections(); ++section)
            total += collection->numberOfItemsInSection(section);
    }
    return total;
}

void RefreshBaseView::scrollViewContentOffsetDidChange(pf::ScrollView& scrollView)
{
    // A hidden, transparent or non-interactive band ignores scrolling, and a running load is not
    // restarted by pulling.
    if (!isUserInteractionEnabled() || isHidden() || alpha() <= 0.01 || state_ == Refreshing)
        return;
    // viewType turns the offset into a pull length: for the header (-1), an offset y of -80 is a
    // pull of 80; for the footer (1), an upward offset stays positive.
    const double offset = scrollView.contentOffset().y * viewType();
    const double threshold = validY();
    if (offset <= threshold)
        return;

    int next = 0;
    // While dragging, crossing 64 points past the threshold arms or disarms the band: with the
    // header's threshold 0, a pull of 80 goes from Normal to Pulling, and easing back to 50
    // returns it to Normal. Let go while Pulling, the band starts refreshing.
    if (scrollView.isDragging()) {
        if (state_ == Pulling && offset <= threshold + kHeight)
            next = Normal;
        else if (state_ == Normal && offset > threshold + kHeight)
            next = Pulling;
    } else if (state_ == Pulling) {
        next = Refreshing;
    }
    if (next == 0)
        return;
    setState(next);
    if (refreshStateChangeBlock_)
        refreshStateChangeBlock_(*this, next);
}

bool RefreshBaseView::setState(int state)
{
    // Outside a refresh the inset is re-read on each call, so the inset restored after a refresh
    // is the one from before the band added its room.
    if (state_ != Refreshing)
        if (auto scrollView = scrollView_.lock())
            scrollViewInitInset_ = scrollView->contentInset();
    // A repeated state answers false, which keeps the subclass from re-running its inset
    // animation.
    if (state == state_)
        return false;

    auto arrow = arrowImage_.lock();
    auto spinner = activityView_.lock();
    const int old = state_;
    switch (state) {
    case Refreshing:
        if (spinner) {
            spinner->setHidden(false);
            spinner->startAnimating();
        }
        if (arrow) {
            arrow->setHidden(true);
            arrow->setTransform(pf::AffineTransform::identity());
        }
        // The owner's load starts before the band shows that it is loading.
        if (beginRefreshingBlock_)
            beginRefreshingBlock_(*this);
        break;
    case Normal:
        if (arrow)
            arrow->setHidden(false);
        if (spinner)
            spinner->stopAnimating();
        // The end block fires only when a refresh finishes, not when a released pull falls back to
        // Normal.
        if (old == Refreshing && endStateChangeBlock_)
            endStateChangeBlock_(*this);
        break;
    default:
        break;
    }
    state_ = state;
    return true;
}

void RefreshBaseView::beginRefreshing()
{
    // Without a window the start is stored as WillRefreshing and a layout is requested, for
    // layoutSubviews to act on at the first layout.
    if (window()) {
        setState(Refreshing);
    } else {
        state_ = WillRefreshing;
        setNeedsLayout();
    }
}

void RefreshBaseView::endRefreshing()
{
    auto toIdle = pf::weakBind(self<RefreshBaseView>(), [](RefreshBaseView& band) { band.setState(Normal); });
    // The queued return to Normal is bound weakly, so a band released before it runs is not
    // touched.
    if (viewType() == 1)
        pf::dispatchAfter(0.3, toIdle);
    else
        pf::RunLoop::main().post(toIdle);
}

void RefreshBaseView::noHaveMoreData()
{
    showEndText(YTLocalizable::localized("没有更多"));
}

void RefreshBaseView::loadingDataFail()
{
    showEndText(YTLocalizable::localized("加载失败,请检查网络"));
}

void RefreshBaseView::showEndText(const std::string& text)
{
    // The spinner is hidden so that the end text stands alone, and the band ends after
    // kEndStateSeconds.
    if (auto spinner = activityView_.lock()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    setStatusText(text);
    pf::dispatchAfter(kEndStateSeconds, self<RefreshBaseView>(), [](RefreshBaseView& band) { band.endRefreshing(); });
}

void RefreshBaseView::rotateArrow(bool down)
{
    if (auto arrow = arrowImage_.lock())
        arrow->setTransform(down ? pf::AffineTransform::rotation(M_PI) : pf::AffineTransform::identity());
}

void RefreshBaseView::setStatusText(const std::string& text)
{
    if (auto label = statusLabel_.lock())
        label->setText(text);
}
