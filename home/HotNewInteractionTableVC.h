#pragma once

#include <memory>

#include "home/HomeTopicListVC.h"

// The newest-interaction page (home tab "2"): topics of the whole community with recent activity.
class HotNewInteractionTableVC : public HomeTopicListVC {
public:
    static std::shared_ptr<HotNewInteractionTableVC> create();

    std::string urlCacherStr() const override;

protected:
    HotNewInteractionTableVC() = default;
    std::string actionPath() const override;
    pf::Json parameters() const override;
};
