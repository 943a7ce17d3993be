#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"
#include "social/FriendDataItem.h"

class ProgressStrip;

// The contacts page "通讯录" of the chat container: the friend-request row, then the sections
// "朋友", "网友" and "陌生人", closed at first and each fetched (50 people at most) the first
// time it opens. The news poll raises the marks of the request row and the two first headers
// and sets the badge of the tab that holds the page.
class FriendViewController : public pf::TableViewController {
public:
    static constexpr int kListLength = 50;

    static std::shared_ptr<FriendViewController> create();
    ~FriendViewController() override;

    std::vector<FriendDataItem> dataArray;
    int gfCnt = 0, nfCnt = 0, ufCnt = 0;

    void viewDidLoad() override;
    void initData();
    void processUserNews(const pf::Json& userInfo);
    void processUserLoginStatus();
    // The list of section `index` (0 friends, 1 net friends, 2 strangers) from row `begin`.
    void request(int index, int begin);
    void processResult(int index, const pf::Json& list);
    static int getFriendUrlKind(const std::string& title);
    void intoFriendReq();
    void intoUserPage(const std::string& userId);
    ProgressStrip& progress() { return *strip_; }

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    FriendViewController();

private:
    int* countFor(int index);
    // Rows belong to the build they were fetched for: a log-in change starts a new one.
    int generation_ = 0;
    std::unique_ptr<ProgressStrip> strip_;
};
