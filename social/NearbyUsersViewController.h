#pragma once

#include <memory>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "social/PersonRowCell.h"

class ProgressStrip;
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
// pull-up loads the next page (one at a time). Each showing asks for a new position fix.
class NearbyUsersViewController : public QNVRefreshTableVC {
public:
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<NearbyUsersViewController> create();
    ~NearbyUsersViewController() override;

    pf::Json dataList = pf::Json::array();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void beginRefreshing(RefreshBaseView& view) override;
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
