/*
 * Declares the password-change screen as an AccountEditTableVC with two private cells, one for the
 * old and one for the new password. Instances come only from create(). The table callbacks map
 * section 0 to the old cell and section 1 to the new, each with a custom header view.
 */
#pragma once

#include <memory>
#include <string>

#include "users/AccountEditCells.h"
#include "users/AccountEditTableVC.h"

// Changes the password: old and new go to the server as MD5 digests; nothing is stored.
class UpdatePwdTableViewController : public AccountEditTableVC {
public:
    static std::shared_ptr<UpdatePwdTableViewController> create();

    void viewDidLoad() override;
    void clickSave() override;
    // Takes MD5 digests, new before old, not plain passwords.
    void updatePassWold(const std::string& newDigest, const std::string& oldDigest);

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override;
    double heightForFooterInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& tableView, int section) override;

protected:
    // Protected, so the screen is built only through create().
    UpdatePwdTableViewController() = default;

private:
    // Section 0's cell; newCell_ below is section 1's. Both are made in viewDidLoad.
    std::shared_ptr<UpdatePwdTableViewCell> oldCell_;
    std::shared_ptr<UpdatePwdTableViewCell> newCell_;
};
