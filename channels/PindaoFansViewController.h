#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewController.h"

class RefreshBaseView;
class RefreshFooterView;

namespace pf {
class GestureRecognizer;
class ProgressView;
class Timer;
}  // namespace pf

// The managers (first section) and the fans (second, 10 a page by pulling up) of one channel.
// A row opens the person's page; the managers' header adds a manager through the user search;
// a long press on a manager other than the first asks to remove that manager, who leaves the
// list when the server answers.
class PindaoFansViewController : public pf::TableViewController, public pf::AlertViewDelegate {
public:
    static std::shared_ptr<PindaoFansViewController> create(const std::string& kindId);
    ~PindaoFansViewController() override;

    std::string kind_id;
    std::int32_t pm = 0;
    pf::Json fansList = pf::Json::array();
    pf::Json mList = pf::Json::array();
    std::shared_ptr<RefreshFooterView> footer;
    std::shared_ptr<pf::ProgressView> progressView;
    std::shared_ptr<pf::Timer> timer;
    pf::Json theData;
    std::optional<pf::IndexPath> deleteIndexPath;

    void viewDidLoad() override;
    // Loads the next page of fans; `view` is the footer that asked, or none for the first page.
    // While a page is on its way nothing more is asked and `view` ends with that page.
    void requestFans(RefreshBaseView* view);
    void addManagerAction();
    void myHandleTableviewCellLongPressed(pf::GestureRecognizer& recognizer);

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 2; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 51; }
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 41; }
    std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // pf::AlertViewDelegate
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

protected:
    explicit PindaoFansViewController(std::string kindId) : kind_id(std::move(kindId)) {}

private:
    void takePage(const pf::Json& reply);
    void dialogShow();
    void dialogDismiss();
    bool loading_ = false;
    // The bands that asked for the page on its way; its reply ends each of them.
    std::vector<std::weak_ptr<RefreshBaseView>> waitingBands_;
};
