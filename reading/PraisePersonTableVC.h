#pragma once

#include <memory>
#include <string>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"

// The users who liked a topic, 15 a page in the server's order; a row opens that user's
// personal page. A plain table screen with the pull-down header and the pull-up footer: its
// separators start 70 points in, beside the avatars.
class PraisePersonTableVC : public RefreshBandsTableVC {
public:
    static constexpr double kRowHeight = 70;
    static constexpr int kPageSize = 15;

    static std::shared_ptr<PraisePersonTableVC> create();

    std::string postId;
    pf::Json dataList = pf::Json::array();

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override { requestPost(view); }
    // Loads the next page (the first after a pull-down) for the band that asked.
    void requestPost(RefreshBaseView& view);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    PraisePersonTableVC() = default;
};
