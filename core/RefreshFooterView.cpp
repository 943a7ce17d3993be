/*
 * Places the load-more band below the content, or at the foot of the visible area when the content
 * is shorter, and moves it whenever the content size changes. Its pull threshold is the content's
 * overflow past the visible area, so a list shorter than its view needs only a 64-point pull.
 * Entering Refreshing records the row count and adds bottom room; returning to Normal removes that
 * room, without moving the list when the load brought rows.
 */
#include "core/RefreshFooterView.h"

#include <algorithm>

#include "core/YTLocalizable.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

std::shared_ptr<RefreshFooterView> RefreshFooterView::footer()
{
    auto view = std::shared_ptr<RefreshFooterView>(new RefreshFooterView());
    view->setUp();
    return view;
}

void RefreshFooterView::setFrame(const pf::Rect& frame)
{
    RefreshBaseView::setFrame(frame);
    // The status line stays centred across the band's width after each resize.
    if (auto label = statusLabel())
        label->setCenter({bounds().size.width / 2, kHeight / 2});
}

void RefreshFooterView::setScrollView(const std::shared_ptr<pf::ScrollView>& scrollView)
{
    RefreshBaseView::setScrollView(scrollView);
    if (!scrollView)
        return;
    keepObserver(scrollView->addContentSizeObserver([weak = weakSelf<RefreshFooterView>()](pf::ScrollView&) {
        auto footer = weak.lock();
        // A hidden, transparent or disabled footer is not moved when the content size changes.
        if (footer && footer->isUserInteractionEnabled() && !footer->isHidden() && footer->alpha() > 0.01)
            footer->placeInScrollView();
    }));
    placeInScrollView();
}

void RefreshFooterView::placeInScrollView()
{
    auto scrollView = this->scrollView();
    if (!scrollView)
        return;
    const pf::Rect visible = scrollView->bounds();
    // Example: content 300 high in a 600-point view with top inset 64 and bottom inset 0 puts the
    // footer at y 536, the foot of the visible area; content 900 high puts it at 900.
    const double y = std::max(scrollView->contentSize().height,
                              visible.size.height - scrollViewInitInset_.top - scrollViewInitInset_.bottom);
    setFrame({0, y, visible.size.width, kHeight});
}

double RefreshFooterView::contentBreakView() const
{
    auto scrollView = this->scrollView();
    if (!scrollView)
        return 0;
    // Example: content 900 high in a 600-point view with top inset 64 overflows by 900 - 536 =
    // 364; content 300 high gives -236.
    return scrollView->contentSize().height -
           (scrollView->bounds().size.height - scrollViewInitInset_.bottom - scrollViewInitInset_.top);
}

double RefreshFooterView::validY() const
{
    return std::max(contentBreakView(), 0.0) - scrollViewInitInset_.top;
}

bool RefreshFooterView::setState(int state)
{
    const int old = state_;
    if (!RefreshBaseView::setState(state))
        return false;
    auto scrollView = this->scrollView();
    const pf::EdgeInsets initial = scrollViewInitInset_;
    const double overflow = contentBreakView();
    switch (state) {
    case Refreshing: {
        // Counted before the load, so that Normal can tell whether rows arrived.
        lastRefreshCount = totalDataCountInScrollView();
        setStatusText(YTLocalizable::localized("加载中..."));
        rotateArrow(true);
        pf::Animation::animateWithDuration(kAnimationSeconds, [&] {
            if (!scrollView)
                return;
            // Under short content the band sits right below the rows and stays in sight.
            pf::EdgeInsets inset = scrollView->contentInset();
            // Example: with an initial bottom inset of 0 and an overflow of -236, the bottom inset
            // becomes 0 + 64 + 236 = 300.
            inset.bottom = initial.bottom + kHeight + (overflow < 0 ? -overflow : 0);
            scrollView->setContentInset(inset);
        });
        break;
    }
    case Normal: {
        setStatusText(YTLocalizable::localized("上拉加载更多"));
        // When the load brought rows, the list stays where it is rather than sliding back
        // as the band's room goes away.
        const bool rowsArrived =
            old == Refreshing && overflow > 0 && totalDataCountInScrollView() != lastRefreshCount;
        const pf::Point keptOffset = scrollView ? scrollView->contentOffset() : pf::Point{};
        auto settle = [&] {
            rotateArrow(true);
            if (!scrollView)
                return;
            pf::EdgeInsets inset = scrollView->contentInset();
            inset.bottom = initial.bottom;
            scrollView->setContentInset(inset);
            // A released list snaps back within its scroll range; a list still under the finger is
            // left alone.
            if (!scrollView->isDragging())
                scrollView->setContentOffset(scrollView->clampedContentOffset(scrollView->contentOffset()));
        };
        if (rowsArrived) {
            // The inset shrinks at once with no animation, and then the offset from before the
            // change is put back.
            pf::Animation::performWithoutAnimation(settle);
            if (scrollView)
                scrollView->setContentOffset(keptOffset);
        } else {
            pf::Animation::animateWithDuration(kAnimationSeconds, settle);
        }
        break;
    }
    case Pulling:
        setStatusText(YTLocalizable::localized("释放更新"));
        pf::Animation::animateWithDuration(kAnimationSeconds, [&] {
            rotateArrow(false);
            if (!scrollView)
                return;
            pf::EdgeInsets inset = scrollView->contentInset();
            inset.bottom = initial.bottom;
            scrollView->setContentInset(inset);
        });
        break;
    default:
        break;
    }
    return true;
}
