#pragma once

#include <map>
#include <memory>
#include <optional>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewCell.h"

class ProgressStrip;
namespace pf {
class ImageView;
class Label;
}  // namespace pf

// One request of another user: avatar, name, the level asked for and when.
class FriendReqCell : public pf::TableViewCell {
public:
    static std::shared_ptr<FriendReqCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::ImageView> imgView;
    std::shared_ptr<pf::Label> nameLabel;
    std::shared_ptr<pf::Label> msgLabel;
    std::shared_ptr<pf::Label> timeLabel;

protected:
    using pf::TableViewCell::TableViewCell;
};

// "好友请求": the relation requests other users sent to the signed-in user, 20 a page, each
// accepted or ignored from an alert. The answer goes to the request that was tapped, whatever
// the list has become meanwhile.
class FriendReqsViewController : public QNVRefreshTableVC, public pf::AlertViewDelegate {
public:
    static constexpr int kCardTag = 2;
    static constexpr int kRowTagBase = 100;
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<FriendReqsViewController> create();
    ~FriendReqsViewController() override;

    pf::Json dataList = pf::Json::array();

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    // `more`: append the next page; otherwise load from the start.
    void requestReqs(bool more);
    // Answers the request `mfId` (accept or ignore); nothing when it has left the list.
    void makeFriend(bool accept, const pf::Json& mfId);
    void doneWithView(RefreshBaseView& view);
    ProgressStrip& progress() { return *strip_; }

    // pf::AlertViewDelegate
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;
    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    FriendReqsViewController() = default;

private:
    bool holds(const pf::Json& mfId) const;
    // A load is on its way: a pull-up asks nothing until it has come.
    bool loading_ = false;
    // The request each open alert answers, by its tag; none for a request that came without an
    // id, which nothing may be sent for.
    std::map<int, std::optional<pf::Json>> pending_;
    int nextAlertTag_ = kRowTagBase;
    std::unique_ptr<ProgressStrip> strip_;
};
