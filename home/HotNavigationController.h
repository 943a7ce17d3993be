#pragma once

#include <memory>
#include <string>
#include <vector>

#include "home/NaviPindao.h"
#include "platform/ui/NavigationController.h"

namespace pf {
class SlideSegmentController;
class View;
}
class QNVSlideSegmentController;
class WeatherView;

// The home tab (bottom tab id 0): a navigation controller whose root slides one page per home
// tab. The server names the tabs ("navigation"); the user's order and hidden tabs come from
// the archives. With four or more tabs in all it uses the home's own container with the tab
// editor, with fewer the ready-made one showing hidden tabs too.
class HotNavigationController : public pf::NavigationController {
public:
    static std::shared_ptr<HotNavigationController> create();

    std::vector<NaviPindao> dataList;
    std::shared_ptr<QNVSlideSegmentController> slideSegmentController;
    // The ready-made container, while it is the one in use.
    std::shared_ptr<pf::SlideSegmentController> readyMadeController;

    void viewDidLoad() override;
    void getCacheData();
    void setDataList(const std::vector<NaviPindao>& list);
    void clickedCreatePostBtn();
    void clickedScanBtn();
    // The text the scanner read goes to the scanner's own handling.
    void scanViewControllerDidFinished(const std::string& text);

protected:
    HotNavigationController() = default;

private:
    void setBarItems(pf::ViewController& root);
};
