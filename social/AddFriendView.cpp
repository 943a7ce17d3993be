/*
 * Builds and runs the relation header on another user's page. build lays out the label and two
 * buttons in a view still 0 high, then asks the server about the user. A good reply is stored in
 * `list`, and on the main run loop showInfo grows the header, reinstalls it in the delegate's
 * table and wires the buttons. The add button opens one of three alerts told apart by tag, and
 * clickedButtonAtIndex routes their answers to makeFriend, the card screen or delFriend.
 * showRelation turns the server flag into the button title and message line.
 */
#include "social/AddFriendView.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UIImageTint.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "social/SocialAlert.h"
#include "social/SocialNavigation.h"

namespace {

constexpr double kShownHeight = 100;

// Both buttons share this look. The -10 left image inset pulls the icon away from the title, and
// clipping lets the corner radius cut the background image too.
void styleButton(pf::Button& button)
{
    button.titleLabel()->setFont(pf::Font::systemFontOfSize(15));
    button.setImageEdgeInsets({0, -10, 0, 0});
    button.setCornerRadius(2);
    button.setBorderWidth(0.5);
    button.setBorderColor(pf::Color::rgb255(211, 211, 213));
    button.setClipsToBounds(true);
}

}  // namespace

AddFriendView::AddFriendView(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<AddFriendView> AddFriendView::create(const pf::Rect& frame, const std::optional<std::string>& userId)
{
    std::shared_ptr<AddFriendView> view(new AddFriendView(frame));
    view->userId = userId;
    view->build();
    return view;
}

pf::ImagePtr AddFriendView::imageWithColor(const pf::Color& color, pf::Size size)
{
    return pf::Image::withColor(color, size);
}

void AddFriendView::build()
{
    // Nothing to say to oneself, and nothing to a viewer nobody knows.
    if (!VelmoUtil::isLogined() || userId == VelmoUtil::getUdidStr())
        return;
    // Clipping hides the label and buttons, which sit between 0 and 84, while the frame is still 0
    // high.
    setClipsToBounds(true);
    setBackgroundColor(pf::Color::rgb255(243, 243, 245));
    const pf::Color theme = QNAppSetting::standardSetting().themeColorOrDefault();

    msgLabel = pf::Label::create({0, 0, pf::kScreenWidth, 46});
    msgLabel->setTextAlignment(pf::TextAlignment::Center);
    msgLabel->setNumberOfLines(1);
    msgLabel->setFont(pf::Font::systemFontOfSize(14));
    msgLabel->setTextColor(pf::Color::rgb255(118, 121, 126));
    addSubview(msgLabel);

    addBtn = pf::Button::create({10, 46, 144, 38});
    addBtn->setBackgroundImage(imageWithColor(theme, {1, 1}), pf::ControlState::Normal);
    addBtn->setImage(pf::Image::named("加为好友.png"), pf::ControlState::Normal);
    addBtn->setTitle(YTLocalizable::localized("加为好友"), pf::ControlState::Normal);
    addBtn->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    styleButton(*addBtn);
    addSubview(addBtn);

    // Mirrors addBtn across the screen: on a 375-wide screen it starts at 375 - 10 - 144 = 221.
    talkBtn = pf::Button::create({pf::kScreenWidth - 10 - 144, 46, 144, 38});
    talkBtn->setBackgroundColor(pf::Color::white());
    talkBtn->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("私信_社区.png")), pf::ControlState::Normal);
    talkBtn->setTitle(YTLocalizable::alone("私信"), pf::ControlState::Normal);
    talkBtn->setTitleColor(theme, pf::ControlState::Normal);
    styleButton(*talkBtn);
    addSubview(talkBtn);

    requestUserInfo();
}

void AddFriendView::requestUserInfo()
{
    // Only a page that names nobody asks about user "0"; an empty id is asked about as it is.
    userId = toUid();
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()}, {"to_uid", *userId},
                                 {"gps_lng", ""},                  {"gps_lat", ""},
                                 {"addr", ""}};
    // The header is kept until its reply has been handled.
    NetRequest().urlStr(ApiUrl::userInfoDVUrlStr(), parameters,
                        [self = self<AddFriendView>()](const pf::Json& reply) {
                            // Here a "ret" of 0 is the failure case: the reply is only logged, so
                            // the header stays 0 high and its buttons get no targets.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("get user-info failed!msg:%s",
                                              pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            // The reply is kept whole, for the relation flag and for the chat that
                            // "私信" opens.
                            self->list = reply;
                            // The view work of showInfo is posted to the main run loop rather than
                            // done inside the reply callback.
                            pf::RunLoop::main().post([self] { self->showInfo(); });
                        });
}

void AddFriendView::showInfo()
{
    setFrame({0, 0, pf::kScreenWidth, kShownHeight});
    // Installed again so the table makes room for the new height.
    if (auto screen = delegate.lock())
        if (auto table = screen->tableView())
            table->setTableHeaderView(self<AddFriendView>());
    showRelation(static_cast<int>(pf::json::intValue(list, "flag")));
    // Old targets go first, so a second showInfo leaves each button calling its handler once, not
    // twice.
    talkBtn->removeAllTargets();
    addBtn->removeAllTargets();
    // Weak captures keep the buttons, which the header owns, from holding the header alive.
    talkBtn->addTarget([weak = weakSelf<AddFriendView>()](pf::Control&) {
        if (auto self = weak.lock())
            self->clickedTalkBtn();
    }, pf::ControlEvent::TouchUpInside);
    addBtn->addTarget([weak = weakSelf<AddFriendView>()](pf::Control&) {
        if (auto self = weak.lock())
            self->clickedAddBtn();
    }, pf::ControlEvent::TouchUpInside);
}

void AddFriendView::showRelation(int flag)
{
    // Any flag but 1 or 2 counts as no relation: a flag of 5 gives friendFlag 0 and the "加为好友"
    // texts.
    friendFlag = flag == 1 || flag == 2 ? flag : 0;
    const char* button = "加为好友";
    const char* line = "你们还不是好友，快加为好友一起聊天吧～";
    if (friendFlag == 1) {
        button = "已是网友";
        line = "你们已为网友，与Ta一起互动吧～";
    } else if (friendFlag == 2) {
        button = "已是朋友";
        line = "你们已为朋友，与Ta一起互动吧～";
    }
    addBtn->setTitle(YTLocalizable::localized(button), pf::ControlState::Normal);
    msgLabel->setText(YTLocalizable::localized(line));
}

void AddFriendView::clickedAddBtn()
{
    std::shared_ptr<pf::AlertView> alert;
    // friendFlag picks the alert: 0 offers the two relations, and anything else offers deletion.
    if (friendFlag == 0) {
        alert = pf::AlertView::create("", "", weakSelf<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                      {YTLocalizable::localized("加为朋友"), YTLocalizable::localized("加为网友")});
        alert->setTag(kChoiceTag);
    } else {
        alert = pf::AlertView::create(YTLocalizable::localized("确定删除好友吗?"),
                                      YTLocalizable::localized("删除后将无法及时收到对方动态"),
                                      weakSelf<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                      {YTLocalizable::localized("确定删除")});
        alert->setTag(kDeleteTag);
    }
    alert->show();
}

void AddFriendView::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    // Index 0 is the cancel button in each alert, so it matches no branch below.
    switch (alert.tag()) {
    case kChoiceTag:
        // The choice alert lists "加为朋友" then "加为网友", so index 1 asks for level 2 and index 2 for
        // level 1. These are the same numbers showRelation reads as 朋友 and 网友.
        if (index == 1)
            makeFriend(2);
        else if (index == 2)
            makeFriend(1);
        break;
    // Only makeFriend raises this alert, when the server says the viewer has no card. Its one
    // button opens the card screen over the delegate.
    case kCardTag:
        if (index == 1)
            if (auto screen = delegate.lock())
                Screens::push("MyCardViewController", {keys::title(YTLocalizable::localized("个人名片"))},
                              screen);
        break;
    case kDeleteTag:
        if (index == 1)
            delFriend();
        break;
    default:
        break;
    }
}

void AddFriendView::makeFriend(int level)
{
    if (!VelmoUtil::isLogined())
        return;
    // `level` goes out as the "flag" string, e.g. "2" for 朋友.
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()}, {"to_uid", toUid()}, {"flag", std::to_string(level)}};
    NetRequest().urlStr(ApiUrl::makeFriendUrlStr(), parameters, [self = self<AddFriendView>()](const pf::Json& reply) {
        // "have_no_card" is checked before "ret", so a reply carrying both is treated as the card
        // case.
        if (pf::json::intValue(reply, "have_no_card") != 0) {
            auto alert = pf::AlertView::create(YTLocalizable::localized("无法加他/她为朋友"),
                                               YTLocalizable::localized("您需要设置个人名片信息,再尝试加对方为朋友"),
                                               self->weakSelf<pf::AlertViewDelegate>(), YTLocalizable::localized("取消"),
                                               {YTLocalizable::localized("设置名片")});
            alert->setTag(kCardTag);
            alert->show();
        } else if (pf::json::intValue(reply, "ret") != 0) {
            // The relation shows once the other user has accepted: nothing changes here.
            SocialAlert::show(YTLocalizable::localized("好友请求发送成功"),
                              YTLocalizable::localized("请等待对方回应您的好友请求"));
        } else {
            SocialAlert::showFailure(YTLocalizable::localized("添加好友失败"), reply);
        }
    });
}

void AddFriendView::delFriend()
{
    const pf::Json parameters = {{"uid", VelmoUtil::getUdidStr()}, {"to_uid", toUid()}};
    NetRequest().urlStr(ApiUrl::delFriendUrlStr(), parameters, [self = self<AddFriendView>()](const pf::Json& reply) {
        // On success the header drops to no relation locally with showRelation(0), without asking
        // the server again.
        if (pf::json::intValue(reply, "ret") != 0) {
            SocialAlert::show(YTLocalizable::localized("删除好友成功"), "");
            self->showRelation(0);
        } else {
            SocialAlert::showFailure(YTLocalizable::localized("删除好友失败"), reply);
        }
    });
}

void AddFriendView::clickedTalkBtn()
{
    // The chat receives the user reply stored by requestUserInfo.
    SocialNavigation::intoChat(delegate.lock(), toUid(), list);
}
