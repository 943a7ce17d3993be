#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// "我的阅读": the reading history, newest first; a row opens its topic or channel. The list is
// read afresh each time the screen comes into view.
class CSHistoryViewController : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static std::shared_ptr<CSHistoryViewController> create();

    pf::Json csList = pf::Json::array();
    std::shared_ptr<pf::TableView> tableView() const { return tableView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    CSHistoryViewController() = default;

private:
    std::shared_ptr<pf::TableView> tableView_;
};
