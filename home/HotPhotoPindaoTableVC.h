#pragma once

#include <memory>

#include "home/HomeTopicListVC.h"

// The pictures page (home tab "0"): recent topics that carry a usable picture, as large picture
// rows. It pages by the server's item offset, since topics without pictures are left out.
class HotPhotoPindaoTableVC : public HomeTopicListVC {
public:
    static std::shared_ptr<HotPhotoPindaoTableVC> create();
    // The offset sent as "begin": 10 more for every good reply, 0 again on a pull-down.
    std::int32_t beginCount = 0;

    void requestPost(RefreshBaseView& view) override;
    std::shared_ptr<Post> topicFromItem(const pf::Json& item) const override;

    std::string urlCacherStr() const override;

protected:
    HotPhotoPindaoTableVC() = default;
    std::string actionPath() const override;
    pf::Json parameters() const override;
    CellKind cellKind() const override { return CellKind::Photo; }
    bool topicActions() const override { return false; }
    void pageArrived(bool replace) override { beginCount += 10; }
    bool logsFailedPage() const override { return true; }
};
