#pragma once

#include <memory>

#include "home/HomeTopicListVC.h"

// The activities page (home tab "-1"): activity topics on cards, every picture kept, no
// menu and nothing heard back from the topic page.
class HotActivityPindaoTableVC2 : public HomeTopicListVC {
public:
    static std::shared_ptr<HotActivityPindaoTableVC2> create();

    std::string urlCacherStr() const override;

protected:
    HotActivityPindaoTableVC2() = default;
    std::string actionPath() const override;
    pf::Json parameters() const override;
    std::string rowsKey() const override { return "plist"; }
    CellKind cellKind() const override { return CellKind::Activity; }
    double pictureWidth() const override { return 0; }
    bool topicActions() const override { return false; }
};
