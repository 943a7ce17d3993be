#pragma once

#include <memory>

#include "home/HomeTopicListVC.h"

// The page of one channel among the home tabs: its newest topics, sharing the first page it
// keeps with the channel's home page.
class HotGeneralPindaoTableVC : public HomeTopicListVC {
public:
    static std::shared_ptr<HotGeneralPindaoTableVC> create();
    // The channel's id ("" when none was given).
    std::string pindaoId;

    std::string urlCacherStr() const override;

protected:
    HotGeneralPindaoTableVC() = default;
    std::string actionPath() const override;
    pf::Json parameters() const override;
};
