/*
 * Drives the phone-change screen. viewDidLoad builds a phone cell and a code cell, and the table
 * serves them as rows 0 and 1 of each section; the code cell is hidden unless the app setting
 * enables code checking. Because this class is also the UpdatePhoneDelegate handed to the code
 * cell, getValidateCode sends the SMS request for the typed number. clickSave passes the number,
 * and the code when checking is on, to updatePhone. Only when the reply carries a non-zero "ret"
 * and the request's AskedFor still holds does updatePhone store the phone, reload and call
 * finishChange.
 */
#include "users/UpdatePhoneTableViewController.h"

#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "users/UserForms.h"
#include "users/UserSession.h"

std::shared_ptr<UpdatePhoneTableViewController> UpdatePhoneTableViewController::create()
{
    // The constructor is protected, which std::make_shared cannot reach, so the object is created
    // with new inside this member.
    return std::shared_ptr<UpdatePhoneTableViewController>(new UpdatePhoneTableViewController());
}

void UpdatePhoneTableViewController::viewDidLoad()
{
    AccountEditTableVC::viewDidLoad();
    // The setting is read once per load; clickSave later relies on this copy, not on the live
    // setting.
    isOpenValidateCode = QNAppSetting::standardSetting().isOpenValidateCode();
    phoneCell_ = UpdatePwdTableViewCell::create();
    // `phone` must already be set when the view loads, since its value is handed to the cell here.
    phoneCell_->initUpdatePwdCell("change_phone_ico.png", phone);
    codeCell_ = UpdateValidTableViewCell::create();
    // The cast succeeds because this class derives from UpdatePhoneDelegate; getValidateCode is
    // that interface's override.
    codeCell_->delegate = std::dynamic_pointer_cast<UpdatePhoneDelegate>(shared());
    // Without code checking the row keeps its place, empty.
    codeCell_->setHidden(!isOpenValidateCode);
    // cellForRowAtIndexPath returns the two members made above, so the reload comes after they
    // exist.
    tableView()->reloadData();
}

void UpdatePhoneTableViewController::getValidateCode()
{
    const std::string phoneText = phoneCell_->textField->text();
    // Only an empty text is refused here; there is no length check.
    if (phoneText.empty()) {
        VelmoUtil::showMsg(YTLocalizable::localized("请输入正确的手机号码"), "");
        return;
    }
    requestAuthCode(phoneText);
}

void UpdatePhoneTableViewController::requestAuthCode(const std::string& phoneText)
{
    NetRequest().urlStr(ApiUrl::sendClientSms(), {{"phone", phoneText}, {"app_kind", UserSession::appKind()}, {"type", "code"}},
                        pf::keepBind(self<UpdatePhoneTableViewController>(),
                                     [](UpdatePhoneTableViewController&, const pf::Json& reply) {
                                         // Any non-zero "ret" counts as sent. For example, ret 1
                                         // shows "短信请求已发出请注意查收", while ret 0 shows the server's
                                         // "msg", which is empty when the reply has none.
                                         VelmoUtil::showMsg(pf::json::intValue(reply, "ret") != 0
                                                                ? YTLocalizable::localized("短信请求已发出请注意查收")
                                                                : userforms::messageText(reply),
                                                            "");
                                     }));
}

void UpdatePhoneTableViewController::clickSave()
{
    // With code checking off, "code" goes out as an empty string and the hidden cell's text is
    // ignored.
    updatePhone(phoneCell_->textField->text(), isOpenValidateCode ? codeCell_->textField->text() : std::string());
}

void UpdatePhoneTableViewController::updatePhone(const std::string& phoneText, const std::string& code)
{
    // Taken before the request so that the reply can be checked against the session that sent it.
    const AskedFor asked;
    // The stored phone_uid and user_name travel with the new phone and code.
    const pf::Json parameters = {{"phone", phoneText},
                                 {"app_kind", UserSession::appKind()},
                                 {"phone_uid", stored("phone_uid")},
                                 {"code", code},
                                 {"name", stored("user_name")}};
    NetRequest().urlStr(ApiUrl::changeUserInfo(), parameters,
                        pf::keepBind(self<UpdatePhoneTableViewController>(),
                                     [phoneText, asked](UpdatePhoneTableViewController& s, const pf::Json& reply) {
                                         // A phone stored after a log-out would count the bare
                                         // device as signed in; after another log-in it would
                                         // be the next user's.
                                         if (!asked.stillFor())
                                             return;
                                         // A "ret" of 0 is a refusal: the server's message is
                                         // shown, and the store and the screen keep the old phone.
                                         if (pf::json::intValue(reply, "ret") == 0) {
                                             VelmoUtil::showMsg(userforms::messageText(reply), "");
                                             return;
                                         }
                                         // The store is written first, then the member the cell is
                                         // built from, and only then the screen is reloaded and
                                         // finished.
                                         SQLDataBase().updateValue(phoneText, "phone");
                                         s.phone = phoneText;
                                         s.tableView()->reloadData();
                                         s.finishChange();
                                     }));
}

int UpdatePhoneTableViewController::numberOfRowsInSection(pf::TableView&, int)
{
    // Always two rows. The code row is hidden rather than removed, so row 1 stays codeCell_ either
    // way.
    return 2;
}

std::shared_ptr<pf::TableViewCell> UpdatePhoneTableViewController::cellForRowAtIndexPath(pf::TableView&,
                                                                                        const pf::IndexPath& indexPath)
{
    // Every row other than 0 gets the code cell.
    if (indexPath.row == 0)
        return phoneCell_;
    return codeCell_;
}

double UpdatePhoneTableViewController::heightForHeaderInSection(pf::TableView&, int)
{
    // Fixed sizes: a 5-point gap above the section and 44-point rows.
    return 5;
}

double UpdatePhoneTableViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    return 44;
}
