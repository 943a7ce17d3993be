#include "social/SocialScreens.h"

#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "social/FriendReqsViewController.h"
#include "social/FriendViewController.h"
#include "social/MsgSendRootViewController.h"
#include "social/MyMsgTableVC.h"
#include "social/MyMsgViewController.h"
#include "social/NearbyUsersViewController.h"
#include "social/RecommendFriendTableVC.h"
#include "social/SearchTableViewController.h"
#include "social/SearchUserViewController.h"

namespace {

template <class T>
std::shared_ptr<pf::ViewController> titled(const std::shared_ptr<T>& screen, const ScreenArgs& args)
{
    if (std::string title = args.get(keys::title); !title.empty())
        screen->setTitle(title);
    return screen;
}

}  // namespace

std::shared_ptr<pf::SlideSegmentController> makeChatContainer(ChatContainerSearch search)
{
    auto conversations = MyMsgTableVC::create();
    conversations->setTitle(YTLocalizable::alone("私信"));
    auto contacts = Screens::make("FriendViewController");
    contacts->setTitle(YTLocalizable::localized("通讯录"));
    auto nearby = Screens::make("NearbyUsersViewController");
    nearby->setTitle(YTLocalizable::localized("附近的人"));
    auto container = pf::SlideSegmentController::create({conversations, contacts, nearby});
    container->setTitle(YTLocalizable::localized("聊天"));
    container->setIndicatorColor(QNAppSetting::standardSetting().themeColorOrDefault());
    container->hidesBottomBarWhenPushed = true;
    // Above the search its right button opens, and above what the conversation list opens (the
    // pages that set a back item of their own have it shown while they are selected), the back
    // item shows the arrow only.
    container->navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Bordered, nullptr));
    if (search == ChatContainerSearch::none)
        return container;
    std::weak_ptr<pf::SlideSegmentController> weak = container;
    container->navigationItem()->setRightBarButtonItem(pf::BarButtonItem::createWithImage(
        pf::Image::named("添加人_附近的人.png"), pf::BarButtonItemStyle::Bordered, [weak](pf::BarButtonItem&) {
            auto from = weak.lock();
            if (!from)
                return;
            auto search = Screens::make("SearchUserViewController");
            search->hidesBottomBarWhenPushed = true;
            if (auto nav = from->navigationController())
                nav->pushViewController(search, true);
        }));
    return container;
}

void installSocialScreens()
{
    Screens::add("FriendViewController", [](const ScreenArgs& args) { return titled(FriendViewController::create(), args); });
    Screens::add("FriendReqsViewController",
                 [](const ScreenArgs& args) { return titled(FriendReqsViewController::create(), args); });
    Screens::add("MyMsgTableVC", [](const ScreenArgs& args) { return titled(MyMsgTableVC::create(), args); });
    // The chat with `userId` (required), named `userName`, titled `title` ("私信" and the name).
    Screens::add("MyMsgViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto chat = MyMsgViewController::create();
        chat->to_uid = args.get(keys::userId);
        chat->to_name = args.get(keys::userName);
        chat->setTitle(args.get(keys::title));
        return chat;
    });
    Screens::add("NearbyUsersViewController",
                 [](const ScreenArgs& args) { return titled(NearbyUsersViewController::create(), args); });
    // The user search; a channel (`pindaoId`) makes a row tap pick that channel's manager.
    Screens::add("SearchUserViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto search = SearchUserViewController::create();
        search->kind_id2 = args.find(keys::pindaoId);
        return titled(search, args);
    });
    Screens::add("SearchTableViewController",
                 [](const ScreenArgs& args) { return titled(SearchTableViewController::create(), args); });
    // The compose screen, already a navigation controller: present it as it is. `userId`,
    // `userName` (the recipient) and `msg` (prefilled text).
    Screens::add("MsgSendRootViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto root = MsgSendRootViewController::create();
        root->uid = args.get(keys::userId);
        root->name = args.get(keys::userName);
        root->msg = args.get(keys::msg);
        return root;
    });
    Screens::add("RecommendFriendTableVC", [](const ScreenArgs& args) { return titled(RecommendFriendTableVC::create(), args); });

    // The own-profile tab's chat button (`from` its screen): log-in first.
    Screens::addAction("pushChatContainer", [](const ScreenArgs&, const std::shared_ptr<pf::ViewController>& from) {
        auto nav = from ? from->navigationController() : nullptr;
        if (!nav)
            return false;
        if (!VelmoUtil::isLogined())
            return Screens::perform("tologinWithVC", {}, from);
        nav->pushViewController(makeChatContainer(ChatContainerSearch::userSearch), true);
        return true;
    });
}
