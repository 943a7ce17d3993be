#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// One channel found: picture, name, description and the follow button.
class SearchCell : public pf::TableViewCell {
public:
    static constexpr double kHeight = 70;
    static std::shared_ptr<SearchCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::Label> titleLabel;
    std::shared_ptr<pf::Label> contentLabel;
    std::shared_ptr<pf::ImageView> headImageView;
    std::shared_ptr<pf::Button> concernBtn;

protected:
    using pf::TableViewCell::TableViewCell;
};

// Channels found by a keyword, 10 a page. Each row's button follows or unfollows the channel at
// once in the followed-channel store, which uploads the list a minute after the screen is
// left; a row opens the channel page.
//
// A reply to an earlier search never lands in the rows of a later one; a pull-up pages the
// keyword of the last search. An item missing its name, id, picture or description shows
// empty text there.
class SearchTableViewController : public QNVRefreshTableVC, public pf::SearchBarDelegate {
public:
    // One row: the item's fields as text, and the item itself as received.
    struct Channel {
        std::string kind;
        std::string id;
        std::string imgId;
        std::string desc;
        pf::Json item;
    };

    static std::shared_ptr<SearchTableViewController> create();

    std::shared_ptr<pf::SearchBar> oneSearchBar;
    std::string keyString;
    std::vector<Channel> channelArr;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void doSearch(pf::SearchBar& bar);
    void requestData();
    void beginRefreshing(RefreshBaseView& view) override;
    void doneWithView(RefreshBaseView& view);
    void conBtnAction(pf::Button& button);

    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return SearchCell::kHeight; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    SearchTableViewController() = default;

private:
    // Bumped by every new search: replies of the ones before are dropped.
    int searchGeneration_ = 0;
    // A page of the current search is on its way: a pull-up then asks nothing, as it would ask
    // for the same rows again.
    bool loading_ = false;
};
