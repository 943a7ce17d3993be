#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class ImageView;
class Label;
}  // namespace pf

// One user found: avatar, name and when the user was last online.
class SearchUserCell : public pf::TableViewCell {
public:
    static std::shared_ptr<SearchUserCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::ImageView> imgView;
    std::shared_ptr<pf::Label> nameLabel;
    std::shared_ptr<pf::Label> lastTimeLabel;

protected:
    using pf::TableViewCell::TableViewCell;
};

// Users found by a keyword, 20 a page. A row opens the personal page, or, when the screen was
// given a channel (`kind_id2`), asks whether to make that user a manager of the channel and, on
// "确定", asks the server and shows the channel's fans and managers at once.
//
// A pull-up pages the search bar's text as it stands. A reply to an earlier search never lands
// in the rows of a later one.
class SearchUserViewController : public QNVRefreshTableVC, public pf::SearchBarDelegate, public pf::AlertViewDelegate {
public:
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<SearchUserViewController> create();

    std::shared_ptr<pf::SearchBar> searchBar;
    pf::Json dataList;
    // The channel whose manager a row picks; none for the plain search.
    std::optional<std::string> kind_id2;
    pf::Json data2;

    void viewDidLoad() override;
    void requestUsers();
    void beginRefreshing(RefreshBaseView& view) override;
    void doneWithView(RefreshBaseView& view);
    void intoUserPage(const std::string& userId);
    void intoFan(const std::string& kindId);
    // The manager confirmation: button 1 ("确定") sets the manager.
    void clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    SearchUserViewController() = default;

private:
    // Bumped by every new search: replies of the ones before are dropped.
    int searchGeneration_ = 0;
    // A page of the current search is on its way: a pull-up then asks nothing, as it would ask
    // for the same rows again.
    bool loading_ = false;
};
