#pragma once

#include <cstdint>
#include <memory>

#include "core/QNUser.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"
#include "users/MyTableViewCells.h"

namespace pf {
class Button;
}

// The root of the "我的" tab: who is signed in, the unread feed and chat counts (also the tab's
// badge), the entries into the user's own pages, and the button that signs in or out. It
// keeps nothing of its own: the session store and the news poll say what it shows.
class MyTableViewController : public pf::TableViewController, public MyTableViewMessageCellDelegate {
public:
    static std::shared_ptr<MyTableViewController> create();
    ~MyTableViewController() override;

    QNUser user;
    std::int64_t myDynamicTipNum = 0;
    std::int64_t myTalkTipNum = 0;
    std::shared_ptr<pf::Button> loginBtn;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void showUserInfo();
    void didLogin(const std::map<std::string, std::string>& store);
    void didNotLogin();
    void userNewsLisenter(const pf::Json& userInfo);
    void clickedLoginBtn();

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 5; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 4; }
    double heightForFooterInSection(pf::TableView& tableView, int section) override { return 4; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // MyTableViewMessageCellDelegate
    void clickedMyDynamicButton(MyTableViewMessageCell& cell, pf::Button& button) override;
    void clickedMyTalkButton(MyTableViewMessageCell& cell, pf::Button& button) override;

protected:
    MyTableViewController();

private:
    // Opens the log-in screen when nobody is signed in; true when someone is.
    bool ensureLogined();
    void searchUser();
};
