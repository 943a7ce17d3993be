#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

class RefreshBaseView;
class RefreshFooterView;
class RefreshHeaderView;

// The users who liked a topic, 15 a page in the server's order; a row opens that user's
// personal page. A plain table screen with its own pull-down header and pull-up footer: its
// separators start 70 points in, beside the avatars.
class PraisePersonTableVC : public pf::TableViewController {
public:
    static constexpr double kRowHeight = 70;
    static constexpr int kPageSize = 15;

    static std::shared_ptr<PraisePersonTableVC> create();
    ~PraisePersonTableVC() override;

    std::string postId;
    pf::Json dataList = pf::Json::array();
    // Set when the header starts a load; cleared by the next page that arrives.
    bool isPullDownRefreshing = false;
    std::shared_ptr<RefreshHeaderView> header;
    std::shared_ptr<RefreshFooterView> footer;

    void viewDidLoad() override;
    // Loads the next page (the first after a pull-down) for the band that asked.
    void requestPost(RefreshBaseView& view);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    PraisePersonTableVC() = default;

private:
    // A band started (the header: a pull-down). One page request at a time: a band that starts
    // while the other one loads ends at once, so two answers never put the same likers in twice.
    void bandStarted(RefreshBaseView& band, bool pullDown);
};
