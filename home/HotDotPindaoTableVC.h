#pragma once

#include <memory>

#include "home/HomeTopicListVC.h"
#include "home/HotDotSlideView.h"

// The hot-spot page (home tab "1"): the community's hot topics under the promoted slides, which
// ask the server again each time the page comes on screen.
class HotDotPindaoTableVC : public HomeTopicListVC, public HotDotSlideViewDelegate {
public:
    static std::shared_ptr<HotDotPindaoTableVC> create();

    std::shared_ptr<HotDotSlideView> slideView;

    std::string urlCacherStr() const override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A slide opens its topic, or its web address, with nothing heard back.
    void hotDotSlideViewDidClick(HotDotSlideView& view, const Post& post) override;

protected:
    HotDotPindaoTableVC() = default;
    std::string actionPath() const override;
    pf::Json parameters() const override;
    void prepareTopic(Post& post) const override;
    bool logsFailedPage() const override { return true; }
};
