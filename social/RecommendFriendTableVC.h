#pragma once

#include <memory>
#include <string>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"
#include "social/PersonRowCell.h"

namespace pf {
class Button;
}

// One recommended user: avatar in a ring, name, the title of the user's latest activity and,
// at the top right, the theme-coloured badge that says why (the same followed channel).
class RecommendFriendTableCell : public PersonRowCell {
public:
    static std::shared_ptr<RecommendFriendTableCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::Button> recommendIco;

    // The title of a row's "dynamic" (a JSON text): empty when it is absent, null, not JSON,
    // or holds no title.
    static std::string activityTitle(const pf::Json& item);

protected:
    using PersonRowCell::PersonRowCell;
    friend class PersonRowCell;
};

// The users the server recommends, 20 a page. The first page of the last good pull-down is
// kept in the reply cache and painted before the server answers; a row opens the personal page.
class RecommendFriendTableVC : public QNVRefreshTableVC {
public:
    static constexpr double kRowHeight = 70;

    static std::shared_ptr<RecommendFriendTableVC> create();

    // The rows as received; absent until the table first counts them.
    pf::Json dataList;

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    void requestUsers(RefreshBaseView& view);
    std::string urlCacherStr() const;
    void intoUserPage(const std::string& userId);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    RecommendFriendTableVC() = default;
};
