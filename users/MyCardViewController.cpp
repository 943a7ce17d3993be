/*
 * Edits the signed-in user's card in a grouped table of seven fixed rows: five text fields, an
 * introduction box and a save button. All of them are built once in viewDidLoad and moved into
 * whichever cell the table asks for. Loading starts at once with query, which fills the fields and
 * records in loadFailed whether the server's card is unknown. save ends all editing. When
 * loadFailed is set it goes through an alert whose confirm button leads to send; otherwise it
 * calls send directly. send posts every field in one request and reports the outcome through the
 * save button's title.
 */
#include "users/MyCardViewController.h"

#include "core/AskedFor.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "users/UserForms.h"
#include "users/UserJson.h"

namespace {

// How long, in seconds, the save button must be held before its long-press handler fires.
constexpr double kLongPressSeconds = 2.0;

}  // namespace

std::shared_ptr<MyCardViewController> MyCardViewController::create()
{
    return std::shared_ptr<MyCardViewController>(new MyCardViewController());
}

MyCardViewController::MyCardViewController() : pf::TableViewController(pf::TableViewStyle::Grouped) {}

void MyCardViewController::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // Content is laid out below the bars instead of under them.
    edgesForExtendedLayout = pf::RectEdge::None;
    // Each field is 30 points tall at y 7, so it sits centred in a 44-point row (7 + 30 + 7), with
    // 15-point margins on both sides. This controller is its delegate, so Return is handled by
    // textFieldShouldReturn.
    auto field = [this](const std::string& placeholder) {
        auto f = pf::TextField::create({15, 7, pf::kScreenWidth - 30, 30});
        f->setPlaceholder(placeholder);
        f->setFont(pf::Font::systemFontOfSize(16));
        f->delegate = self<pf::TextFieldDelegate>();
        return f;
    };
    nameLabel = field(YTLocalizable::localized("姓名"));
    phoneText = field(YTLocalizable::localized("手机"));
    qqText = field("QQ");
    emailText = field(YTLocalizable::localized("邮箱"));
    homeAddrText = field(YTLocalizable::localized("家乡"));
    // 86 points tall at y 7, matching the 100-point height of row 5 (7 + 86 + 7).
    introduceTV = pf::TextView::create({15, 7, pf::kScreenWidth - 30, 86});
    introduceTV->setFont(pf::Font::systemFontOfSize(14));
    introduceTV->delegate = self<pf::TextViewDelegate>();
    introduceTV->setCornerRadius(5);
    introduceTV->setClipsToBounds(true);
    introduceTV->setBorderWidth(0.5);
    introduceTV->setBorderColor(pf::Color::rgb255(205, 205, 205));
    // Acts as the text view's placeholder: it is a subview drawn at (5, 8), and its text is
    // emptied whenever the view holds text.
    introduceLabel = pf::Label::create({5, 8, 180, 14});
    introduceLabel->setFont(pf::Font::systemFontOfSize(14));
    introduceLabel->setTextColor(pf::Color::rgb255(206, 206, 211));
    introduceLabel->setText(YTLocalizable::alone("简介"));
    introduceTV->addSubview(introduceLabel);

    saveBtn = pf::Button::create({15, 10, pf::kScreenWidth - 30, 44});
    saveBtn->setTitle(YTLocalizable::localized("保存名片"), pf::ControlState::Normal);
    saveBtn->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    saveBtn->setBackgroundColor(QNAppSetting::standardSetting().themeColorOrDefault());
    saveBtn->setCornerRadius(5);
    saveBtn->setClipsToBounds(true);
    // Tapping runs save, which may ask for confirmation before anything is sent.
    saveBtn->addTarget(pf::weakBind(self<MyCardViewController>(), &MyCardViewController::save),
                       pf::ControlEvent::TouchUpInside);
    auto press = pf::LongPressGestureRecognizer::create(pf::weakBind(
        self<MyCardViewController>(), [](MyCardViewController&, pf::GestureRecognizer& gesture) {
            // Only the Began state acts, so a held press shows the fixed message once and ignores
            // the later states of the same press.
            if (gesture.state() == pf::GestureState::Began)
                VelmoUtil::showMsg("ulmora_dorvenko", "Ver:2.0.111_150814");
        }));
    press->minimumPressDuration = kLongPressSeconds;
    saveBtn->addGestureRecognizer(press);
    // Requested as soon as the views exist, because the reply writes straight into them.
    query();
}

void MyCardViewController::back()
{
    // Pops when the editor sits on a navigation stack, otherwise dismisses it as a presented
    // screen; the profile screen binds its back arrow to this.
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

double MyCardViewController::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    // Heights follow the inputs' frames: 44 for the 30-point fields, 100 for the 86-point
    // introduction (row 5), and 64 for the 44-point save button placed at y 10 (row 6).
    if (indexPath.row == 5)
        return 100;
    return indexPath.row == 6 ? 64 : 44;
}

std::shared_ptr<pf::TableViewCell> MyCardViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                              const pf::IndexPath& indexPath)
{
    // The rows are fixed: each holds its own input, made once.
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    std::shared_ptr<pf::View> input;
    switch (indexPath.row) {
    case 0: input = nameLabel; break;
    case 1: input = phoneText; break;
    case 2: input = qqText; break;
    case 3: input = emailText; break;
    case 4: input = homeAddrText; break;
    case 5: input = introduceTV; break;
    default:
        // Row 6, the last of the seven rows, holds the save button on a clear background so it
        // stands apart from the input rows.
        input = saveBtn;
        cell->setBackgroundColor(pf::Color::clear());
        break;
    }
    if (input) {
        // A view has one parent, so the shared input is detached from any older cell before going
        // into this one; no cell is dequeued, and each call makes a fresh cell.
        input->removeFromSuperview();
        cell->contentView()->addSubview(input);
    }
    return cell;
}

void MyCardViewController::query()
{
    // Supplies the uid that is sent and, through stillFor, decides whether the reply may still be
    // applied.
    const AskedFor asked;
    NetRequest().urlStr("circle/query_card", pf::Json{{"uid", asked.uid()}},
                        [card = self<MyCardViewController>(), asked](const pf::Json& reply) {
                            // Another user's card must not become this user's: the fields stay
                            // as they are and, the current card being unknown, a save asks first.
                            if (!asked.stillFor()) {
                                card->loadFailed = true;
                                return;
                            }
                            // A ret of 0 is the failure case; a reply without ret also lands here,
                            // as the has check below assumes.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("get-cardinfo failed!msg:%s", pf::json::describe(reply, "msg").c_str());
                                // No answer at all: the server's card is unknown, not absent.
                                card->loadFailed = !pf::json::has(reply, "ret");
                                return;
                            }
                            // Success: the flag clears, so a later save goes straight to send, and
                            // the whole reply is kept in myCardInfo.
                            card->loadFailed = false;
                            card->myCardInfo = reply;
                            card->nameLabel->setText(userjson::shown(reply, "name"));
                            card->phoneText->setText(userjson::shown(reply, "phone"));
                            card->qqText->setText(userjson::shown(reply, "qq"));
                            card->emailText->setText(userjson::shown(reply, "email"));
                            card->homeAddrText->setText(userjson::shown(reply, "home_addr"));
                            card->introduceTV->setText(userjson::shown(reply, "desc"));
                            // The placeholder shows only when the loaded introduction is empty,
                            // the same rule as textViewDidChange.
                            card->introduceLabel->setText(card->introduceTV->text().empty()
                                                              ? YTLocalizable::alone("简介")
                                                              : std::string());
                        });
}

void MyCardViewController::save()
{
    // Every input gives up first responder, so the keyboard closes and any edit in progress ends
    // before the texts are read.
    for (pf::Responder* input : {static_cast<pf::Responder*>(nameLabel.get()), static_cast<pf::Responder*>(phoneText.get()),
                                 static_cast<pf::Responder*>(qqText.get()), static_cast<pf::Responder*>(emailText.get()),
                                 static_cast<pf::Responder*>(homeAddrText.get()),
                                 static_cast<pf::Responder*>(introduceTV.get())})
        input->resignFirstResponder();
    // After a failed load the server may hold a card this screen never showed, and saving would
    // overwrite it, so the user must confirm first through clickedButtonAtIndex.
    if (loadFailed) {
        pf::AlertView::create("", YTLocalizable::localized("名片读取失败，保存将覆盖已有名片，确定保存吗？"),
                              self<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                              {YTLocalizable::localized("确定")})
            ->show();
        return;
    }
    send();
}

void MyCardViewController::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    // Any button other than cancel counts as confirmation and sends.
    if (index != alert.cancelButtonIndex())
        send();
}

void MyCardViewController::send()
{
    // The title doubles as progress: it reads as saving until the reply either sets the success
    // title or restores the normal one.
    saveBtn->setTitle(YTLocalizable::localized("保存中..."), pf::ControlState::Normal);
    // Every field goes into one request, empty ones included.
    NetRequest().urlStr("circle/save_card",
                        pf::Json{{"uid", VelmoUtil::getUdidStr()},
                                 {"name", nameLabel->text()},
                                 {"qq", qqText->text()},
                                 {"phone", phoneText->text()},
                                 {"email", emailText->text()},
                                 {"home_addr", homeAddrText->text()},
                                 {"desc", introduceTV->text()},
                                 {"short_num", "10000"}},
                        // A refusal answered after the user left the editor still says so.
                        [card = self<MyCardViewController>()](const pf::Json& reply) {
                            // A nonzero ret means success here, the same convention as query; the
                            // button then keeps the success title.
                            if (pf::json::intValue(reply, "ret") != 0) {
                                card->saveBtn->setTitle(YTLocalizable::localized("保存名片成功"), pf::ControlState::Normal);
                                return;
                            }
                            pf::Log::info("get-cardinfo failed!msg:%s", pf::json::describe(reply, "msg").c_str());
                            // The reply is formatted and turned into a reason by userforms, then
                            // shown under the failure title.
                            VelmoUtil::showMsg(userforms::reasonMessage(userforms::formattedMessage(reply)),
                                               YTLocalizable::localized("保存失败"));
                            // The button returns to its normal title so the user can try again.
                            card->saveBtn->setTitle(YTLocalizable::localized("保存名片"), pf::ControlState::Normal);
                        });
}

bool MyCardViewController::textFieldShouldReturn(pf::TextField& field)
{
    // Return only closes the keyboard; focus does not move on to the next field.
    field.resignFirstResponder();
    return true;
}

bool MyCardViewController::shouldChangeTextInRange(pf::TextView& view, pf::TextRange, const std::string& text)
{
    // Return ends the introduction instead of breaking its line.
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void MyCardViewController::textViewDidChange(pf::TextView& view)
{
    // Runs on every edit, so the placeholder disappears with the first character and comes back
    // when the text is cleared.
    introduceLabel->setText(view.text().empty() ? YTLocalizable::alone("简介") : std::string());
}
