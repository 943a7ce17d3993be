/*
 * Declares the phone-change screen, which is both an AccountEditTableVC table and the
 * UpdatePhoneDelegate its code cell calls back. It is made only through create(). Its public
 * `phone` and `isOpenValidateCode` feed the cells and the save path, and the two cells are private
 * members that the table hands out by row.
 */
#pragma once

#include <memory>
#include <string>

#include "users/AccountEditCells.h"
#include "users/AccountEditTableVC.h"

// Changes the phone number, with the SMS code when the community checks codes; the accepted
// number is stored under "phone" alone.
class UpdatePhoneTableViewController : public AccountEditTableVC, public UpdatePhoneDelegate {
public:
    static std::shared_ptr<UpdatePhoneTableViewController> create();

    std::string phone;
    // False until viewDidLoad copies the app setting; it decides whether the code cell is shown
    // and whether its text is sent.
    bool isOpenValidateCode = false;

    void viewDidLoad() override;
    void clickSave() override;
    void getValidateCode() override;
    void requestAuthCode(const std::string& phoneText);
    void updatePhone(const std::string& phoneText, const std::string& code);

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    // Protected, so instances come only from create().
    UpdatePhoneTableViewController() = default;

private:
    std::shared_ptr<UpdatePwdTableViewCell> phoneCell_;
    std::shared_ptr<UpdateValidTableViewCell> codeCell_;
};
