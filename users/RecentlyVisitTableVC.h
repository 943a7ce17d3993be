#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"

// The people who recently looked at one topic or one channel, fifteen a page, further pages
// by pulling up; a row opens the person's page. A plain table screen with a pull-up footer, not
// the list base: its separators start 73 points in, beside the avatars.
class RecentlyVisitTableVC : public RefreshBandsTableVC {
public:
    static std::shared_ptr<RecentlyVisitTableVC> create();

    // The topic, when set, else the channel whose visitors are listed; an empty id is set.
    std::optional<std::string> post_id;
    std::optional<std::string> pindao_id;
    pf::Json dataList = pf::Json::array();
    // A page request is out: another pull sends nothing until it is answered.
    bool requesting = false;

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    void requestUsers();
    void doneWithView(RefreshBaseView& view);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override
    {
        return static_cast<int>(dataList.size());
    }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 70; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    RecentlyVisitTableVC() = default;
};
