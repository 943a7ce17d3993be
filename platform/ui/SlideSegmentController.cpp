/*
 * Shows child controllers as horizontal pages in a paging scroller, beneath a scrollable bar of
 * title buttons with an indicator under the selected title. Pages are stored at creation, but each
 * becomes a child, with its view placed in the scroller, only when first selected. The titles, the
 * indicator and both scrollers are made in viewDidLoad; until then setViewControllers only stores
 * pages. While the page scroller moves, its offset becomes a fractional page position that slides
 * the indicator and selects the nearest page, which also lights its title and swaps in its back
 * item.
 */
#include "platform/ui/SlideSegmentController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace pf {

namespace {
const Color kBarColor = Color::rgb255(225, 226, 229);
const Color kTitleColor = Color::rgb255(125, 129, 135);
constexpr double kTitleFontSize = 15;
}  // namespace

std::shared_ptr<SlideSegmentController> SlideSegmentController::create(std::vector<std::shared_ptr<ViewController>> pages)
{
    auto controller = std::shared_ptr<SlideSegmentController>(new SlideSegmentController());
    controller->pages_ = std::move(pages);
    return controller;
}

std::shared_ptr<ViewController> SlideSegmentController::selectedViewController() const
{
    // An index outside the pages, including the no-selection value, gives null.
    if (selectedIndex_ < 0 || selectedIndex_ >= long(pages_.size()))
        return nullptr;
    return pages_[std::size_t(selectedIndex_)];
}

void SlideSegmentController::setViewControllers(std::vector<std::shared_ptr<ViewController>> pages)
{
    // Old pages are detached, and only those whose view is loaded have a view to remove.
    for (auto& page : pages_) {
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
    pages_ = std::move(pages);
    // Reset so that setSelectedIndex(0) below is not skipped as unchanged.
    selectedIndex_ = kNoSelection;
    // Before the view loads, viewDidLoad builds the titles and selects the first page.
    if (!isViewLoaded())
        return;
    rebuildTitles();
    // The content is one scroller width per page: 320 wide with 3 pages gives 960.
    slideView_->setContentSize({slideView_->bounds().size.width * double(pages_.size()), 0});
    slideView_->setContentOffset({0, 0});
    setSelectedIndex(0);
}

void SlideSegmentController::setIndicatorInsets(const EdgeInsets& insets)
{
    indicatorInsets_ = insets;
    // With nothing selected, the indicator sits under the first title.
    if (slideView_)
        placeIndicator(double(std::max(0L, selectedIndex_)));
}

void SlideSegmentController::setIndicatorColor(const Color& color)
{
    indicatorColor_ = color;
    if (indicator_)
        indicator_->setBackgroundColor(color);
    // Titles are relit so the selected one takes the new color.
    updateTitleColors(selectedIndex_);
}

void SlideSegmentController::viewDidLoad()
{
    const Rect bounds = view()->bounds();
    view()->setBackgroundColor(Color::white());
    edgesForExtendedLayout = RectEdge::None;
    automaticallyAdjustsScrollViewInsets = false;

    segmentBar_ = ScrollView::create({0, 0, bounds.size.width, kBarHeight});
    segmentBar_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    segmentBar_->setBackgroundColor(kBarColor);
    segmentBar_->setShowsHorizontalScrollIndicator(false);
    segmentBar_->setShowsVerticalScrollIndicator(false);
    segmentBar_->setBounces(false);
    segmentBar_->setCanCancelContentTouches(true);
    view()->addSubview(segmentBar_);

    indicator_ = View::create();
    indicator_->setBackgroundColor(indicatorColor_);

    slideView_ = ScrollView::create({0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight});
    slideView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    slideView_->setPagingEnabled(true);
    slideView_->setBounces(false);
    slideView_->setShowsHorizontalScrollIndicator(false);
    slideView_->setShowsVerticalScrollIndicator(false);
    // This controller is the page scroller's delegate, so paging drives scrollViewDidScroll.
    slideView_->setDelegate(self<ScrollViewDelegate>());
    // What a page draws above its top (a list's pull-down band) stays under the title bar.
    slideView_->setClipsToBounds(true);
    view()->addSubview(slideView_);

    rebuildTitles();
    // Makes the first page a child and lights its title; with no pages nothing is selected.
    setSelectedIndex(0);
}

void SlideSegmentController::viewWillAppear(bool)
{
    // The page scroller may have been resized since load, so the content width is taken again from
    // its current width.
    slideView_->setContentSize({slideView_->bounds().size.width * double(pages_.size()), 0});
}

void SlideSegmentController::viewDidLayoutSubviews()
{
    // Pages follow the scroller's size (the view is sized only once it is in its container).
    const Size size = slideView_->bounds().size;
    // Only pages that are already children have their views framed; the others are framed when
    // first selected.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->parentViewController().get() == this)
            pages_[i]->view()->setFrame({double(i) * size.width, 0, size.width, size.height});
    if (slideView_->contentSize().width > 0)
        slideView_->setContentSize({size.width * double(pages_.size()), 0});
}

void SlideSegmentController::rebuildTitles()
{
    for (auto& title : titles_)
        title->removeFromSuperview();
    titles_.clear();
    const auto font = Font::systemFontOfSize(kTitleFontSize);
    const double width = view()->bounds().size.width;
    // Titles run left to right from x 4, each as wide as its text plus 20. Text widths of 40 and
    // 60 give buttons at 4 (60 wide) and 64 (80 wide), and a content width of 144.
    double x = 4;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const double w = plaintext::boundingSize(pages_[i]->title(), font, {width, 1000}).width;
        auto button = Button::create({x, 0, w + 20, kBarHeight});
        button->setTitle(pages_[i]->title(), ControlState::Normal);
        button->titleLabel()->setFont(font);
        button->setTitleColor(kTitleColor, ControlState::Normal);
        // The tag records the page index.
        button->setTag(int(i));
        // Each button captures its own index, and the tap reaches the controller through weakBind.
        button->addTarget(weakBind(self<SlideSegmentController>(),
                                   [index = int(i)](SlideSegmentController& c) { c.titleTapped(index); }),
                          ControlEvent::TouchUpInside);
        segmentBar_->addSubview(button);
        titles_.push_back(button);
        x += w + 20;
    }
    segmentBar_->setContentSize({x, 0});
    segmentBar_->setContentOffset({0, 0});
    // The indicator is in the bar only while there is a title to sit under.
    if (pages_.empty())
        indicator_->removeFromSuperview();
    else
        segmentBar_->addSubview(indicator_);
    // Lights the selected title, or the first when nothing is selected.
    updateTitleColors(selectedIndex_ == kNoSelection ? 0 : selectedIndex_);
    placeIndicator(double(std::max(0L, selectedIndex_)));
}

void SlideSegmentController::updateTitleColors(long lit)
{
    for (std::size_t i = 0; i < titles_.size(); ++i)
        titles_[i]->setTitleColor(long(i) == lit ? indicatorColor_ : kTitleColor, ControlState::Normal);
}

void SlideSegmentController::placeIndicator(double pagePosition)
{
    // With no titles there is no slot to place the indicator in.
    if (titles_.empty())
        return;
    // Between two titles the indicator slides from one slot to the next.
    const double clamped = std::clamp(pagePosition, 0.0, double(titles_.size() - 1));
    // A position past the last title is pinned to it, and then from and to are both the last slot,
    // with t 0.
    const std::size_t from = std::size_t(std::floor(clamped));
    const std::size_t to = std::min(from + 1, titles_.size() - 1);
    const double t = clamped - double(from);
    const Rect a = titles_[from]->frame(), b = titles_[to]->frame();
    // For position 0.5 between a title at x 4 (60 wide) and one at 64 (80 wide), x is 34 and w is
    // 70, before the insets.
    const double x = a.origin.x + (b.origin.x - a.origin.x) * t;
    const double w = a.size.width + (b.size.width - a.size.width) * t;
    // Insets larger than the title's width leave an indicator of width 0.
    indicator_->setFrame({x + indicatorInsets_.left, kBarHeight - kIndicatorHeight,
                          std::max(0.0, w - indicatorInsets_.left - indicatorInsets_.right), kIndicatorHeight});
}

void SlideSegmentController::setSelectedIndex(long index)
{
    // Repeats and out-of-range indexes are ignored.
    if (index == selectedIndex_ || index < 0 || index >= long(pages_.size()))
        return;
    auto page = pages_[std::size_t(index)];
    // First selection makes the page a child: it is added as a child, its view is framed at index
    // times the page width and added, and then it is told it moved.
    if (!page->parentViewController()) {
        addChildViewController(page);
        const Size size = slideView_->bounds().size;
        page->view()->setFrame({double(index) * size.width, 0, size.width, size.height});
        slideView_->addSubview(page->view());
        page->didMoveToParentViewController(this);
    }
    selectedIndex_ = index;
    showBackItemOf(*page);
    updateTitleColors(index);
    placeIndicator(double(index));
    // The lit title comes into sight by the smallest scroll.
    const Rect r = titles_[std::size_t(index)]->frame();
    const double offset = segmentBar_->contentOffset().x;
    const double barWidth = segmentBar_->bounds().size.width;
    if (r.origin.x + r.size.width - offset > barWidth)
        segmentBar_->setContentOffset({r.origin.x + r.size.width - barWidth, 0}, true);
    else if (r.origin.x < offset)
        segmentBar_->setContentOffset({r.origin.x, 0}, true);
}

// The bar reads the back item of the controller on the navigation stack, this container, while
// each page says what the screens pushed from it show: the selected page's back item stands in
// for the container's own while that page is selected, and the container's own returns with a
// page that sets none.
void SlideSegmentController::showBackItemOf(ViewController& page)
{
    auto item = navigationItem();
    if (item->backBarButtonItem() != shownBack_)
        ownBack_ = item->backBarButtonItem();  // set on the container since the last selection
    auto pageBack = page.navigationItem()->backBarButtonItem();
    // A page without its own back item puts the container's remembered one back.
    shownBack_ = pageBack ? pageBack : ownBack_;
    item->setBackBarButtonItem(shownBack_);
}

void SlideSegmentController::titleTapped(int index)
{
    if (index < 0 || index >= int(pages_.size()))
        return;
    // Selecting before moving the scroller means that a scroll callback at this offset, if one
    // follows, finds the index already set.
    setSelectedIndex(index);
    slideView_->setContentOffset({double(index) * slideView_->bounds().size.width, 0});
}

void SlideSegmentController::scrollViewDidScroll(ScrollView& scrollView)
{
    // Only the page scroller moves the indicator.
    if (&scrollView != slideView_.get() || pages_.empty())
        return;
    const double width = scrollView.bounds().size.width;
    // A zero width would divide by zero below.
    if (width <= 0 || scrollView.contentSize().width <= 0)
        return;
    // An offset of 480 over a width of 320 gives 1.5: the indicator is halfway between titles 1
    // and 2, and lround selects page 2.
    const double position = scrollView.contentOffset().x / width;
    placeIndicator(position);
    setSelectedIndex(std::lround(position));
}

}  // namespace pf
