#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace pf {

class Timer;

// An image carousel: a paging row of slides that wraps around (after the last comes the first,
// before the first the last). Each slide shows its picture filling the slide, the placeholder
// until it has loaded, a black strip of alpha 0.5, 34 points high, along its bottom and the
// title in white 16-point type in it. With two or more slides it advances every 5.0 s on the
// run loop's clock; a drag stops the advance and its end starts a new interval. After each
// rebuild it shows the first slide.
class CarouselView : public View, public ScrollViewDelegate {
public:
    static constexpr double kInterval = 5.0;
    static constexpr double kStripHeight = 34;

    struct Slide {
        std::string imageUrl;
        std::string title;
        ImagePtr placeholder;
        // Whatever the owner wants back on a tap.
        Json record;
    };

    static std::shared_ptr<CarouselView> create(const Rect& frame);

    void setSlides(std::vector<Slide> slides);
    const std::vector<Slide>& slides() const { return slides_; }
    // The slide in sight (0 with no slides).
    int currentPage() const;
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }

    std::function<void(const Slide& slide, int index)> onTap;
    std::function<void(int page, int count)> onPageChange;

    // ScrollViewDelegate
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

protected:
    explicit CarouselView(const Rect& frame) : View(frame) {}

private:
    void build();
    void startTimer();
    void advance();
    void tapped(Point point);

    std::vector<Slide> slides_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Timer> timer_;
    int lastReported_ = -1;
};

}  // namespace pf
