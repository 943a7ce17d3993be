#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"
#include "social/PersonRowCell.h"

class ProgressStrip;
class RefreshBaseView;
class RefreshFooterView;
namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// One person nearby: avatar in a ring, name, last time online, and the distance with a place
// marker, right-aligned 8 points inside the table.
class NearbyUserCell : public PersonRowCell {
public:
    static std::shared_ptr<NearbyUserCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::ImageView> addIco;

    // Shows `distanceText` right-aligned in a table `tableWidth` wide, the marker before it.
    void placeDistance(const std::string& distanceText, double tableWidth);

protected:
    using PersonRowCell::PersonRowCell;
    friend class PersonRowCell;
};

// "附近的人": the users the server finds near the position the settings hold, 20 a page; a
// pull-up loads the next page (one at a time). Each showing asks for a new position fix. A
// plain table with a footer: no pull-down, no cache, separators 73 points from the left.
class NearbyUsersViewController : public pf::TableViewController {
public:
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<NearbyUsersViewController> create();
    ~NearbyUsersViewController() override;

    pf::Json dataList = pf::Json::array();
    std::shared_ptr<RefreshFooterView> footer;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addFooter();
    // The footer started: the next page, and the footer ends a second later.
    void beginRefreshing(RefreshBaseView& view);
    void doneWithView(RefreshBaseView& view);
    void zuobiao();
    void requestUsers();
    void intoUserPage(std::int64_t userId);
    ProgressStrip& progress() { return *strip_; }
    bool isLoading() const { return loading_; }

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    NearbyUsersViewController() = default;

private:
    bool loading_ = false;
    std::unique_ptr<ProgressStrip> strip_;
};
