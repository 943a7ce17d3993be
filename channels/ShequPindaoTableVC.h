#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

class Pindao;
class QNFocusTableCell;
class RefreshBaseView;
class RefreshFooterView;

namespace pf {
class Button;
}

// The channel square's list of the newest channels (the first page when channel kinds are
// off), 20 a page by pulling up, each row with its counts and a follow button. The nearby list
// is its twin and differs only in the points below that it overrides.
//
// One page is asked at a time, so a page is never appended twice; the footer ends a second
// after each pull, whatever the reply.
class ShequPindaoTableVC : public pf::TableViewController {
public:
    static std::shared_ptr<ShequPindaoTableVC> create();
    ~ShequPindaoTableVC() override;

    std::vector<std::shared_ptr<Pindao>> dataList;
    std::shared_ptr<RefreshFooterView> footer;

    void viewDidLoad() override;
    static constexpr double kFooterSeconds = 1.0;

    // Asks for the next page (none while one is on its way).
    void requestUsers();
    // Reloads the table and ends the footer `view`.
    void doneWithView(RefreshBaseView& view);
    // Follows or unfollows the channel of the button's row.
    void focus(pf::Button& button);
    // Opens the channel's home page.
    void intoUserPage(const std::string& pindaoId);

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    ShequPindaoTableVC() = default;

    // The twins' differences.
    virtual std::string path() const;
    virtual pf::Color backgroundColor() const;
    virtual std::string cellIdentifier() const { return "ShequPindaoTableCell"; }
    virtual std::shared_ptr<QNFocusTableCell> makeCell() const;
    virtual double rowHeight() const;
    // The content line and, for this list, the counts laid out by the list.
    virtual void fillRow(QNFocusTableCell& cell, const Pindao& pindao) const;
    // The record of one channel of a page.
    virtual std::shared_ptr<Pindao> channelFromItem(const pf::Json& item) const;

private:
    void takePage(const pf::Json& reply);
    bool loading_ = false;
};
