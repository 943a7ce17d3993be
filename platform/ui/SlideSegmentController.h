#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace pf {

class BarButtonItem;
class Button;

// A sliding segment container: a 32-point bar of page titles over a paging scroller of the
// pages. The selected title takes the indicator colour and a 3-point indicator lies under it,
// as wide as its slot less the insets, following the pages as they slide. A page's view is
// made the first time the page is selected. A container without pages shows an empty bar and
// selects nothing.
class SlideSegmentController : public ViewController, public ScrollViewDelegate {
public:
    static constexpr double kBarHeight = 32;
    static constexpr double kIndicatorHeight = 3;
    static constexpr long kNoSelection = -1;

    static std::shared_ptr<SlideSegmentController> create(std::vector<std::shared_ptr<ViewController>> pages);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> pages);

    long selectedIndex() const { return selectedIndex_; }
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedIndex(long index);

    EdgeInsets indicatorInsets() const { return indicatorInsets_; }
    void setIndicatorInsets(const EdgeInsets& insets);
    Color indicatorColor() const { return indicatorColor_; }
    void setIndicatorColor(const Color& color);

    std::shared_ptr<ScrollView> segmentBar() const { return segmentBar_; }
    std::shared_ptr<ScrollView> slideView() const { return slideView_; }
    std::shared_ptr<View> indicator() const { return indicator_; }
    const std::vector<std::shared_ptr<Button>>& titleButtons() const { return titles_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // ScrollViewDelegate
    void scrollViewDidScroll(ScrollView& scrollView) override;

protected:
    SlideSegmentController() = default;

private:
    void rebuildTitles();
    void updateTitleColors(long lit);
    void placeIndicator(double pagePosition);
    void titleTapped(int index);
    void showBackItemOf(ViewController& page);

    std::vector<std::shared_ptr<ViewController>> pages_;
    std::vector<std::shared_ptr<Button>> titles_;
    std::shared_ptr<ScrollView> segmentBar_;
    std::shared_ptr<ScrollView> slideView_;
    std::shared_ptr<View> indicator_;
    EdgeInsets indicatorInsets_;
    Color indicatorColor_ = Color::rgb255(33, 193, 161);
    long selectedIndex_ = kNoSelection;
    std::shared_ptr<BarButtonItem> ownBack_;    // the container's own back item
    std::shared_ptr<BarButtonItem> shownBack_;  // what the last selection put in its place
};

}  // namespace pf
