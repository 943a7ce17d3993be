/*
 * Lays slides out as pages of a paging ScrollView, adding a copy at each end when there are two or
 * more slides. When a copy is reached, the view jumps to the real page that shows the same
 * picture. build rebuilds every page from slides_ and restarts the auto-advance timer. advance
 * animates one page on, the scroll delegate wraps and reports page changes, and drags stop and
 * restart the timer. currentPage maps page positions to slide indexes for both onPageChange and
 * onTap.
 */
#include "platform/ui/CarouselView.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace pf {

std::shared_ptr<CarouselView> CarouselView::create(const Rect& frame)
{
    auto view = std::shared_ptr<CarouselView>(new CarouselView(frame));
    view->setClipsToBounds(true);
    view->scrollView_ = ScrollView::create({0, 0, frame.size.width, frame.size.height});
    view->scrollView_->setPagingEnabled(true);
    view->scrollView_->setShowsHorizontalScrollIndicator(false);
    view->scrollView_->setShowsVerticalScrollIndicator(false);
    view->scrollView_->setBounces(false);
    view->scrollView_->setScrollsToTop(false);
    view->scrollView_->setDelegate(view->self<ScrollViewDelegate>());
    view->scrollView_->addGestureRecognizer(
        TapGestureRecognizer::create([weak = view->weakSelf<CarouselView>()](GestureRecognizer& g) {
            if (auto self = weak.lock())
                self->tapped(g.locationInView(self.get()));
        }));
    view->addSubview(view->scrollView_);
    return view;
}

void CarouselView::setSlides(std::vector<Slide> slides)
{
    slides_ = std::move(slides);
    build();
}

void CarouselView::build()
{
    // The loop walks a copy, since removing a page changes the live list.
    for (auto& page : std::vector<std::shared_ptr<View>>(scrollView_->subviews()))
        page->removeFromSuperview();
    const Size size = bounds().size;
    const std::size_t n = slides_.size();
    // With two or more slides a copy of the last sits before the first and a copy of the first
    // after the last, so the row can scroll on in either direction and jump back unseen.
    std::vector<std::size_t> order;
    // Example with 3 slides: order is 2,0,1,2,0, which gives five pages, content five widths wide
    // and a starting offset of one width (slide 0). One slide gives a single page at offset 0, and
    // no slides give no pages.
    if (n >= 2)
        order.push_back(n - 1);
    for (std::size_t i = 0; i < n; ++i)
        order.push_back(i);
    if (n >= 2)
        order.push_back(0);
    for (std::size_t p = 0; p < order.size(); ++p) {
        const Slide& slide = slides_[order[p]];
        auto page = View::create({double(p) * size.width, 0, size.width, size.height});
        page->setClipsToBounds(true);
        auto image = ImageView::create(Rect{0, 0, size.width, size.height});
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        if (slide.imageUrl.empty())
            image->setImage(slide.placeholder);
        else
            image->setImageWithURL(slide.imageUrl, slide.placeholder);
        page->addSubview(image);
        auto strip = View::create({0, size.height - kStripHeight, size.width, kStripHeight});
        strip->setBackgroundColor(Color::black());
        strip->setAlpha(0.5);
        page->addSubview(strip);
        // The title is 9 in from the left and leaves 24 plus 12 per slide on the right. For
        // example, width 320 with 3 slides gives 320 - 9 - 36 - 24 = 251.
        auto title = Label::create({9, size.height - 25, size.width - 9 - 12 * double(n) - 24, 17});
        title->setText(slide.title);
        title->setTextColor(Color::white());
        title->setFont(Font::systemFontOfSize(16));
        page->addSubview(title);
        scrollView_->addSubview(page);
    }
    scrollView_->setContentSize({size.width * double(order.size()), size.height});
    // Resetting this makes the next scroll report its page even when the index matches the one
    // before the rebuild.
    lastReported_ = -1;
    scrollView_->setContentOffset({n >= 2 ? size.width : 0, 0});
    startTimer();
}

void CarouselView::startTimer()
{
    // The old timer is released first, and a carousel with fewer than two slides gets none.
    timer_ = nullptr;
    if (slides_.size() >= 2)
        timer_ = Timer::scheduled(kInterval, true, self<CarouselView>(), &CarouselView::advance);
}

void CarouselView::advance()
{
    const double width = bounds().size.width;
    if (slides_.size() < 2 || width <= 0)
        return;
    // Rounding lands the animation on a page boundary even from a partial offset. Stepping past
    // the last copy is undone by the wrap in scrollViewDidScroll.
    const double page = std::round(scrollView_->contentOffset().x / width);
    scrollView_->setContentOffset({(page + 1) * width, 0}, true);
}

int CarouselView::currentPage() const
{
    const double width = bounds().size.width;
    const int n = int(slides_.size());
    if (n == 0 || width <= 0)
        return 0;
    const int page = int(std::lround(scrollView_->contentOffset().x / width));
    if (n < 2)
        return 0;
    // Page p shows slide p - 1, wrapped into range. With 3 slides, page 0 (the copy of the last)
    // gives 2 and page 4 (the copy of the first) gives 0.
    return ((page - 1) % n + n) % n;
}

void CarouselView::scrollViewDidScroll(ScrollView& scrollView)
{
    const double width = bounds().size.width;
    const std::size_t n = slides_.size();
    if (n >= 2 && width > 0) {
        // Example with 3 slides and width 320: offset 0 jumps to 960, the real last slide, and
        // offset 1280 jumps to 320, the real first slide.
        const double x = scrollView.contentOffset().x;
        // On a copy at either end: the same picture, one turn further on.
        if (x <= 0)
            scrollView.setContentOffset({double(n) * width, 0});
        else if (x >= double(n + 1) * width)
            scrollView.setContentOffset({width, 0});
    }
    const int page = currentPage();
    // The report fires only when the slide index changes, and it passes the slide count along.
    if (page != lastReported_ && n > 0) {
        lastReported_ = page;
        if (onPageChange)
            onPageChange(page, int(n));
    }
}

void CarouselView::scrollViewWillBeginDragging(ScrollView&)
{
    // Releasing the timer stops the auto-advance for as long as the finger drags.
    timer_ = nullptr;
}

void CarouselView::scrollViewDidEndDragging(ScrollView&, bool)
{
    // The end of a drag starts a new timer, so the next advance comes a full interval later.
    startTimer();
}

void CarouselView::tapped(Point)
{
    if (slides_.empty() || !onTap)
        return;
    const int page = currentPage();
    // currentPage stays within 0 to n - 1, and slides_ is not empty here, so the index is in
    // range.
    onTap(slides_[std::size_t(page)], page);
}

}  // namespace pf
