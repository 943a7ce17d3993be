/*
 * Runs the pull-to-refresh band above the content: it sits at y -64, and its setState adds the
 * band's height to the top inset while refreshing and removes it otherwise, animating the arrow
 * and the status text.
 */
#include "core/RefreshHeaderView.h"

#include "core/YTLocalizable.h"
#include "platform/ui/Animation.h"

std::shared_ptr<RefreshHeaderView> RefreshHeaderView::header()
{
    auto view = std::shared_ptr<RefreshHeaderView>(new RefreshHeaderView());
    view->setUp();
    return view;
}

void RefreshHeaderView::setScrollView(const std::shared_ptr<pf::ScrollView>& scrollView)
{
    RefreshBaseView::setScrollView(scrollView);
    // Placed one band height above the content's origin, out of sight until the list is pulled
    // down.
    if (scrollView)
        setFrame({0, -kHeight, scrollView->bounds().size.width, kHeight});
}

bool RefreshHeaderView::setState(int state)
{
    if (!RefreshBaseView::setState(state))
        return false;
    auto scrollView = this->scrollView();
    const pf::EdgeInsets initial = scrollViewInitInset_;
    switch (state) {
    case Refreshing:
        setStatusText(YTLocalizable::localized("加载中..."));
        pf::Animation::animateWithDuration(kAnimationSeconds, [&] {
            rotateArrow(false);
            if (!scrollView)
                return;
            // The band shows whole while the list reloads.
            pf::EdgeInsets inset = scrollView->contentInset();
            inset.top = initial.top + kHeight;
            scrollView->setContentInset(inset);
            // Example: with an initial top inset of 64, the inset becomes 128 and the offset -128,
            // so the whole band shows above the first row.
            scrollView->setContentOffset({0, -(initial.top + kHeight)});
        });
        break;
    case Normal:
    case Pulling:
        setStatusText(YTLocalizable::localized(state == Normal ? "下拉刷新" : "释放更新"));
        pf::Animation::animateWithDuration(kAnimationSeconds, [&] {
            // The arrow turns half round once the pull is far enough to release.
            rotateArrow(state == Pulling);
            if (!scrollView)
                return;
            pf::EdgeInsets inset = scrollView->contentInset();
            inset.top = initial.top;
            scrollView->setContentInset(inset);
            // A list left resting on the band goes back to its first row.
            if (!scrollView->isDragging())
                scrollView->setContentOffset(scrollView->clampedContentOffset(scrollView->contentOffset()));
        });
        break;
    default:
        break;
    }
    return true;
}
