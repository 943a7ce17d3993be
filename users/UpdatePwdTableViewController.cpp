/*
 * Runs the password-change screen: two sections with one row each hold the old-password and
 * new-password cells, and each sits under a 30-point header label. clickSave requires both fields
 * to be non-empty, hashes them with MyMD5 and hands the digests to updatePassWold, which posts
 * them with the stored phone_uid. A reply whose session has changed since the request is dropped.
 * A "ret" of 0 shows the server's message; any other value shows the success text and calls
 * finishChange.
 */
#include "users/UpdatePwdTableViewController.h"

#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/MyMD5.h"
#include "core/NetRequest.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "users/UserForms.h"

std::shared_ptr<UpdatePwdTableViewController> UpdatePwdTableViewController::create()
{
    // The protected constructor keeps std::make_shared out, so new is used inside this member.
    return std::shared_ptr<UpdatePwdTableViewController>(new UpdatePwdTableViewController());
}

void UpdatePwdTableViewController::viewDidLoad()
{
    AccountEditTableVC::viewDidLoad();
    oldCell_ = UpdatePwdTableViewCell::create();
    newCell_ = UpdatePwdTableViewCell::create();
    // Both cells get the same icon and hint; only the section headers tell old from new.
    for (auto& cell : {oldCell_, newCell_})
        cell->initUpdatePwdCell("change_passwrod_ico.png", YTLocalizable::localized("6位以上密码"), true);
    tableView()->reloadData();
}

void UpdatePwdTableViewController::clickSave()
{
    const std::string oldPassword = oldCell_->textField->text();
    const std::string newPassword = newCell_->textField->text();
    // Either field empty stops the save before anything is hashed; only emptiness is checked.
    if (oldPassword.empty() || newPassword.empty()) {
        VelmoUtil::showMsg(YTLocalizable::localized("请输入密码！"), "");
        return;
    }
    // The new digest comes first, matching updatePassWold's parameters; swapping them would send
    // each password under the other's key.
    updatePassWold(MyMD5::md5(newPassword), MyMD5::md5(oldPassword));
}

void UpdatePwdTableViewController::updatePassWold(const std::string& newDigest, const std::string& oldDigest)
{
    const AskedFor asked;
    // "pwd" carries the old digest and "new_pwd" the new one; the plain texts never leave
    // clickSave.
    const pf::Json parameters = {{"phone_uid", stored("phone_uid")}, {"pwd", oldDigest}, {"new_pwd", newDigest}};
    NetRequest().urlStr(ApiUrl::modifyPasswordUrlStr(), parameters,
                        pf::keepBind(self<UpdatePwdTableViewController>(),
                                     [asked](UpdatePwdTableViewController& s, const pf::Json& reply) {
                                         // Whoever signed in since would be told of a password
                                         // that is not theirs.
                                         if (!asked.stillFor())
                                             return;
                                         // A "ret" of 0 is a refusal: the message is shown and the
                                         // screen stays open for another try.
                                         if (pf::json::intValue(reply, "ret") == 0) {
                                             VelmoUtil::showMsg(userforms::messageText(reply), "");
                                             return;
                                         }
                                         // The user stays logged in; the store is not touched.
                                         VelmoUtil::showMsg(YTLocalizable::localized("密码修改成功"), "");
                                         s.finishChange();
                                     }));
}

int UpdatePwdTableViewController::numberOfSectionsInTableView(pf::TableView&)
{
    // Two sections of one row each, so the section index alone picks the cell.
    return 2;
}

int UpdatePwdTableViewController::numberOfRowsInSection(pf::TableView&, int)
{
    return 1;
}

std::shared_ptr<pf::TableViewCell> UpdatePwdTableViewController::cellForRowAtIndexPath(pf::TableView&,
                                                                                      const pf::IndexPath& indexPath)
{
    // Section 0 is the old password; every other section gets the new-password cell.
    return indexPath.section == 0 ? oldCell_ : newCell_;
}

double UpdatePwdTableViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    return 44;
}

double UpdatePwdTableViewController::heightForHeaderInSection(pf::TableView&, int)
{
    return 30;
}

double UpdatePwdTableViewController::heightForFooterInSection(pf::TableView&, int)
{
    // A 1-point footer, with 30-point headers above each section.
    return 1;
}

std::shared_ptr<pf::View> UpdatePwdTableViewController::viewForHeaderInSection(pf::TableView& tableView, int section)
{
    // The header follows the table's current width.
    const double width = tableView.bounds().size.width;
    auto header = pf::View::create({{0, 0}, {width, 30}});
    // The label starts 20 points in and stops 30 short of the right edge: on a 375-point table it
    // is 325 wide, ending at 345.
    auto label = pf::Label::create({{20, 0}, {width - 50, 30}});
    label->setFont(pf::Font::systemFontOfSize(14));
    label->setTextColor(pf::Color::rgb255(51, 51, 51));
    // Matches the cell choice: section 0 is labelled old, any other section new.
    label->setText(YTLocalizable::localized(section == 0 ? "旧密码" : "新密码"));
    header->addSubview(label);
    return header;
}
