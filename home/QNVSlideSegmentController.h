#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "home/NaviPindao.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace pf {
class Button;
class ImageView;
}
class NaviButton;
class ManagerHotDotPindaoView;
class QNVSlideSegmentController;

class QNVSlideSegmentControllerDelegate {
public:
    virtual ~QNVSlideSegmentControllerDelegate() = default;
    virtual void slideSegment(pf::ScrollView& segmentBar, const std::shared_ptr<pf::ViewController>& page) {}
};

// The home tab's own slide container: a bar of titles over a paging scroller of the home tabs'
// pages, with the toggle of the home tab editor at the bar's right end. A page's view, and so
// its first request, is made the first time the page is selected.
class QNVSlideSegmentController : public pf::ViewController, public pf::ScrollViewDelegate {
public:
    static constexpr std::int64_t kNoSelection = std::numeric_limits<std::int64_t>::max();
    static constexpr double kBarHeight = 32;

    static std::shared_ptr<QNVSlideSegmentController> initWithViewControllers(
        std::vector<std::shared_ptr<pf::ViewController>> pages);

    const std::vector<std::shared_ptr<pf::ViewController>>& viewControllers() const { return viewControllers_; }
    void setViewControllers(std::vector<std::shared_ptr<pf::ViewController>> pages);
    std::shared_ptr<pf::ScrollView> segmentBar();
    std::shared_ptr<pf::ScrollView> slideView();
    // The container makes no indicator; the insets are only kept.
    std::shared_ptr<pf::View> indicator() const { return nullptr; }
    pf::EdgeInsets indicatorInsets;
    std::shared_ptr<pf::ViewController> selectedViewController() const;
    std::int64_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(std::int64_t index);

    pf::Color titleColor, titleBackgroundColor, titleSelectedColor, titleSelectedBackgroundCorlor;
    std::vector<NaviPindao> pindolist;
    std::weak_ptr<QNVSlideSegmentControllerDelegate> delegate;
    std::vector<std::shared_ptr<NaviButton>> titles;
    std::shared_ptr<pf::Button> selectPindaoBtn;
    std::shared_ptr<pf::ImageView> selectPindaoBtnBg;
    std::shared_ptr<ManagerHotDotPindaoView> managerView;

    void scrollToViewWithIndex(std::int64_t index, bool animated);
    void reset();
    // Page controllers by home tab id; ids that name no page are skipped.
    static std::vector<std::shared_ptr<pf::ViewController>> vcArrByArr(const std::vector<NaviPindao>& list);
    // Whether the tab's id makes a page here.
    static bool makesPage(const NaviPindao& tab);
    void hudShowTextOnly(const std::string& text);
    void clickedSelectPindaoBtn();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

protected:
    QNVSlideSegmentController() = default;

private:
    void setupSubviews();
    void setupSelectPindaoBtn();
    void setSegmentBarTitle();
    void titleTapped(int tag);
    void paintTitle(std::size_t index, bool selected);
    // Tells a page that it came on or went off screen with the container's view.
    void passAppearance(const std::shared_ptr<pf::ViewController>& page, bool appearing);

    std::vector<std::shared_ptr<pf::ViewController>> viewControllers_;
    std::shared_ptr<pf::ScrollView> segmentBar_;
    std::shared_ptr<pf::ScrollView> slideView_;
    std::int64_t selectedIndex_ = kNoSelection;
};
