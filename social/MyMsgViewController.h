#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "social/QNChat.h"
#include "writing/MsgBoxView.h"

class RefreshBaseView;
class RefreshHeaderView;

// The private conversation with one user: oldest message on top, newest at the bottom, ten
// a page; a pull-down fetches the next older page, an unread notice of the news poll the
// newest again (or, while a page is on its way, makes that page the whole list). Nothing is
// stored on the device. No message shows twice: a page skips the messages already held, and
// the next page begins after every message the server has listed, shown or skipped.
// The screen makes its input bar once, when its view loads, and the bar goes with it.
class MyMsgViewController : public pf::ViewController,
                            public pf::TableViewDataSource,
                            public pf::TableViewDelegate,
                            public MsgBoxViewDelegate {
public:
    static constexpr int kPageLength = 10;

    static std::shared_ptr<MyMsgViewController> create();
    ~MyMsgViewController() override;

    std::string to_uid;
    std::string to_name;
    std::string ulm_udid;
    std::vector<QNChat> dataList;
    std::shared_ptr<pf::TableView> tableView;
    std::shared_ptr<MsgBoxView> boxView;
    std::shared_ptr<RefreshHeaderView> header;
    bool isLoading = false;
    bool isRestart = false;

    void viewDidLoad() override;
    void requestMsg();
    void requestMessage(const pf::Json& userInfo);
    void showMsgBoxView();
    // MsgBoxViewDelegate
    void sendMsgSuccess(const std::string& msgId, const std::string& msg) override;
    void gotoBottom();
    void back();

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;

protected:
    MyMsgViewController() = default;

private:
    void handlePage(const pf::Json& reply, std::size_t begin);
    void insertListToDataList(const pf::Json& list);
    void addJsonToDataList(const pf::Json& json);
    void dropRows();
    QNChat measured(const pf::Json& json);

    // Where the next older page begins in the server's list: every message it listed since the
    // list was last emptied, repeats included, and every message sent from here.
    std::size_t pagedRows_ = 0;
};
