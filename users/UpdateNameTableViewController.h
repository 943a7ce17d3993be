/*
 * Declares a table screen built on AccountEditTableVC that holds one private
 * UpdatePwdTableViewCell and a public userName string. It is reached only through create(). It
 * overrides viewDidLoad, clickSave and the row, cell, row-height and header-height callbacks, and
 * adds updateUserName.
 */
#pragma once

#include <memory>
#include <string>

#include "users/AccountEditCells.h"
#include "users/AccountEditTableVC.h"

// Changes the nickname; the accepted name is stored under "user_name" alone.
class UpdateNameTableViewController : public AccountEditTableVC {
public:
    static std::shared_ptr<UpdateNameTableViewController> create();

    std::string userName;

    void viewDidLoad() override;
    void clickSave() override;
    void updateUserName(const std::string& name);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override;

protected:
    // Protected, so outside code obtains the screen only through create().
    UpdateNameTableViewController() = default;

private:
    std::shared_ptr<UpdatePwdTableViewCell> cell_;
};
