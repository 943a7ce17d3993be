#include "users/userStatusPhoto.h"

#include <typeinfo>

#include "core/ApiUrl.h"
#include "core/NotifyCenter.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebImage.h"
#include "users/MyTableViewController.h"
#include "users/UserJson.h"
#include "users/UserNotifications.h"

std::shared_ptr<userStatusPhoto> userStatusPhoto::create(const pf::Rect& frame)
{
    std::shared_ptr<userStatusPhoto> view(new userStatusPhoto(frame));
    view->initUI();
    return view;
}

userStatusPhoto::userStatusPhoto(const pf::Rect& frame) : pf::View(frame) {}

userStatusPhoto::~userStatusPhoto()
{
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    pf::Log::info("userStatusPhoto dealloc");
}

void userStatusPhoto::initUI()
{
    headBg = pf::ImageView::create({0, 0, 32, 32});
    headBg->setBackgroundColor(pf::Color::white());
    headBg->setCornerRadius(16);
    headBg->setBorderWidth(0.5);
    headBg->setBorderColor(pf::Color::rgb255(227, 227, 227));
    headBg->setClipsToBounds(true);
    addSubview(headBg);
    head = pf::Button::create({0, 0, 30, 30});
    head->setCenter(headBg->center());
    head->setCornerRadius(15);
    head->setClipsToBounds(true);
    addSubview(head);
    head->addTarget(pf::weakBind(self<userStatusPhoto>(), &userStatusPhoto::clickedHead), pf::ControlEvent::TouchUpInside);

    showStoredAvatar();

    auto& center = pf::NotificationCenter::defaultCenter();
    for (const std::string& name : {NotifyCenter::userLoginStatusKey(), std::string(usernotify::kAvatarChanged)})
        center.observe<userStatusPhoto>(self<userStatusPhoto>(), name, nullptr,
                                        [](userStatusPhoto& photo, const pf::Notification& n) {
                                            photo.reveiveDidLogin(n.userInfo);
                                        });
}

void userStatusPhoto::showAvatar(const pf::Json& imgId)
{
    pf::setBackgroundImageWithURL(*head, ApiUrl::getImageUrlStrFromID(pf::json::intValue(imgId), 50),
                                  pf::ControlState::Normal, pf::Image::named("nm.png"));
    head->setTag(1);
}

void userStatusPhoto::showPlaceholder()
{
    pf::cancelImageLoads(*head);
    head->setBackgroundImage(pf::Image::named("nm.png"), pf::ControlState::Normal);
    head->setTag(0);
}

void userStatusPhoto::showStoredAvatar()
{
    if (!VelmoUtil::isLogined()) {
        showPlaceholder();
        return;
    }
    const auto stored = SQLDataBase().queryWithCondition("img_id");
    showAvatar(stored ? pf::Json(*stored) : pf::Json());
}

void userStatusPhoto::reveiveDidLogin(const pf::Json& userInfo)
{
    // User info names the avatar to show, whatever the store holds (a registration's reply
    // comes before its log-in is stored); it also holds the session (its id and proofs), which
    // the log line masks. A notification without it is not always a sign-out (every upload of
    // the followed list sends one), so then the store decides.
    if (!userInfo.is_null()) {
        pf::Log::info("info %s", userjson::logged(userInfo).c_str());
        const pf::Json* imgId = pf::json::find(userInfo, "img_id");
        showAvatar(imgId ? *imgId : pf::Json());
    } else {
        showStoredAvatar();
    }
    bringSubviewToFront(head);
}

void userStatusPhoto::clickedHead()
{
    auto screen = delegate.lock();
    if (!screen)
        return;
    auto tabs = screen->tabBarController();
    if (!tabs)
        return;
    const auto& controllers = tabs->viewControllers();
    // A tab open under "更多" has lent its screens to that list's navigation and has no top
    // screen of its own meanwhile, so it is not the one to switch to.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(controllers[i]);
        auto top = nav ? nav->topViewController() : nullptr;
        const pf::ViewController* raw = top.get();
        // Exactly the own-profile screen: with another screen pushed on it the tab stays.
        if (raw && typeid(*raw) == typeid(MyTableViewController)) {
            tabs->setSelectedIndex(static_cast<int>(i));
            return;
        }
    }
}
