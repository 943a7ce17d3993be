/*
 * One-row screen for editing the user name. The row's cell is made once and holds the current
 * name. Save sends the typed text with the stored phone and phone uid. A successful reply writes
 * the new name to the local database and to userName, then finishes the edit. The reply is dropped
 * when the user who asked is no longer signed in.
 */
#include "users/UpdateNameTableViewController.h"

#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/NetRequest.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/WeakBind.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<UpdateNameTableViewController> UpdateNameTableViewController::create()
{
    return std::shared_ptr<UpdateNameTableViewController>(new UpdateNameTableViewController());
}

void UpdateNameTableViewController::viewDidLoad()
{
    AccountEditTableVC::viewDidLoad();
    // This one cell is built once here and returned for the table's only row.
    cell_ = UpdatePwdTableViewCell::create();
    cell_->initUpdatePwdCell("change_name_ico.png", userName);
    tableView()->reloadData();
}

void UpdateNameTableViewController::clickSave()
{
    // No local test: an empty name goes to the server, which decides.
    updateUserName(cell_->textField->text());
}

void UpdateNameTableViewController::updateUserName(const std::string& name)
{
    // Taken when Save is pressed, so the reply can be matched to the user who asked.
    const AskedFor asked;
    // Phone and phone uid come from what is stored locally, not from the form.
    const pf::Json parameters = {{"phone", stored("phone")},
                                 {"app_kind", UserSession::appKind()},
                                 {"phone_uid", stored("phone_uid")},
                                 {"name", name}};
    NetRequest().urlStr(ApiUrl::changeUserInfo(), parameters,
                        pf::keepBind(self<UpdateNameTableViewController>(),
                                     [name, asked](UpdateNameTableViewController& s, const pf::Json& reply) {
                                         // The user who asked has signed out: the name is not
                                         // the next user's.
                                         if (!asked.stillFor())
                                             return;
                                         // A "ret" of 0 shows the server's message and changes
                                         // nothing.
                                         if (pf::json::intValue(reply, "ret") == 0) {
                                             VelmoUtil::showMsg(userforms::messageText(reply), "");
                                             return;
                                         }
                                         // Only the name's own row changes, whatever other row
                                         // holds the same text.
                                         SQLDataBase().updateValue(name, "user_name");
                                         s.userName = name;
                                         // Called only after the database and userName hold the
                                         // new name.
                                         s.finishChange();
                                     }));
}

int UpdateNameTableViewController::numberOfRowsInSection(pf::TableView&, int)
{
    return 1;
}

std::shared_ptr<pf::TableViewCell> UpdateNameTableViewController::cellForRowAtIndexPath(pf::TableView&,
                                                                                       const pf::IndexPath&)
{
    // The same cell for any index path, since the table has one row.
    return cell_;
}

double UpdateNameTableViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    return 44;
}

double UpdateNameTableViewController::heightForHeaderInSection(pf::TableView&, int)
{
    // A 5-point gap above the single row.
    return 5;
}
