/*
 * Builds a personal page's header and fills it with the person's information. create builds the
 * views, shows any reply cached for this viewer and person, and then asks the server; a good reply
 * is cached and shown. Tapping the avatar on the viewer's own page opens an avatar upload sheet,
 * and its result replaces the avatar.
 */
#include "users/PersonageSlideBackgroundView.h"

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNVUrlCacher.h"
#include "core/TimeUtil.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"
#include "users/AvatarUpload.h"
#include "users/UserJson.h"

namespace {

constexpr const char* kAction = "sns/get_user_info_dv";

}  // namespace

std::shared_ptr<PersonageSlideBackgroundView> PersonageSlideBackgroundView::create(
    const pf::Rect& frame, const std::optional<std::string>& userId)
{
    // The id is set before building and asking, because both the cache key and the request use it.
    std::shared_ptr<PersonageSlideBackgroundView> view(new PersonageSlideBackgroundView(frame));
    view->userId = userId;
    view->build();
    view->getUserInfoCacher();
    view->requestUserInfo();
    return view;
}

PersonageSlideBackgroundView::PersonageSlideBackgroundView(const pf::Rect& frame) : pf::View(frame) {}

std::string PersonageSlideBackgroundView::cacheKey() const
{
    // The key names the viewer as well as the person, so each signed-in account keeps its own
    // copy; a page with no person uses "(null)".
    return std::string(kAction) + "#uid:" + VelmoUtil::getUdidStr() + "#to_uid:" + userId.value_or("(null)");
}

void PersonageSlideBackgroundView::build()
{
    const double h = frame().height();
    bg = pf::ImageView::create(bounds());
    bg->setImage(pf::Image::named("个人主页_人物背景_社区.png"));
    bg->setContentMode(pf::ContentMode::ScaleAspectFill);
    bg->setClipsToBounds(true);
    bg->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    // Until a picture is there the header is a calm colour, not white under white text.
    bg->setBackgroundColor(pf::Color::rgb255(72, 96, 110));
    addSubview(bg);
    // The ring is 88 across and sits 10 from the left and bottom edges; the 80-wide button centred
    // in it leaves a white band 4 wide, and radii of half each size make both round.
    headBg = pf::ImageView::create({10, h - 98, 88, 88});
    headBg->setBackgroundColor(pf::Color::white());
    headBg->setCornerRadius(44);
    headBg->setBorderWidth(1);
    headBg->setBorderColor(pf::Color::rgb255(227, 227, 227));
    headBg->setClipsToBounds(true);
    addSubview(headBg);
    head = pf::Button::create({0, 0, 80, 80});
    head->setCenter(headBg->center());
    head->setCornerRadius(40);
    head->setClipsToBounds(true);
    head->setBackgroundImage(pf::Image::named("nm.png"), pf::ControlState::Normal);
    // The tap is bound weakly to this view.
    head->addTarget(pf::weakBind(self<PersonageSlideBackgroundView>(), &PersonageSlideBackgroundView::uploadTxClicked),
                    pf::ControlEvent::TouchUpInside);
    addSubview(head);
    // The name and last-online lines sit to the right of the ring, at x 113.
    name = pf::Label::create({113, h - 49, 150, 17});
    name->setFont(pf::Font::systemFontOfSize(16));
    name->setTextColor(pf::Color::white());
    addSubview(name);
    msgLabel = pf::Label::create({113, h - 27, 150, 13});
    msgLabel->setFont(pf::Font::systemFontOfSize(12));
    msgLabel->setTextColor(pf::Color::white());
    addSubview(msgLabel);
}

void PersonageSlideBackgroundView::showAvatar(std::int64_t imgId)
{
    // Asks for a 160-sized picture and shows the default avatar until it loads.
    pf::setBackgroundImageWithURL(*head, ApiUrl::getImageUrlStrFromID(imgId, 160), pf::ControlState::Normal,
                                  pf::Image::named("nm.png"));
}

void PersonageSlideBackgroundView::showUserInfo(const pf::Json& info)
{
    name->setText(userjson::shown(info, "name"));
    // No last-online line until a reply says when that was.
    const pf::Json lastTime = userjson::valueOf(info, "last_time");
    msgLabel->setText(lastTime.is_null() ? std::string()
                                         : YTLocalizable::localized("最近在线") + ":" + TimeUtil::getFriendlyTime(lastTime));
    showAvatar(pf::json::intValue(info, "tx_id"));
}

void PersonageSlideBackgroundView::getUserInfoCacher()
{
    // A cached reply, if there is one, is painted before the network answers.
    if (auto cached = QNVUrlCacher().queryByUrlStr(cacheKey()))
        showUserInfo(*cached);
}

void PersonageSlideBackgroundView::requestUserInfo()
{
    // Only a page opened for nobody asks for user "0"; an empty id is asked for as it is.
    if (!userId)
        userId = "0";
    // The reply belongs to the viewer who asked, whoever is signed in when it comes.
    const std::string key = cacheKey();
    // uid is the viewer and to_uid is the person whose page it is; the location fields are sent
    // empty.
    NetRequest().urlStr(kAction,
                        pf::Json{{"uid", VelmoUtil::getUdidStr()},
                                 {"to_uid", *userId},
                                 {"gps_lng", ""},
                                 {"gps_lat", ""},
                                 {"addr", ""}},
                        [header = self<PersonageSlideBackgroundView>(), key](const pf::Json& reply) {
                            // A reply whose ret is 0 is logged and neither cached nor shown, so
                            // what the header showed stays.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("get user-info failed!msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            // The reply is cached under the key taken when asking, then shown.
                            QNVUrlCacher().insertUrlStr(key, reply);
                            header->showUserInfo(reply);
                        });
}

void PersonageSlideBackgroundView::uploadTxClicked()
{
    // Only one's own avatar can be changed.
    if (userId != VelmoUtil::getUdidStr())
        return;
    // The uploader is made on the first tap and kept for later ones; its result reaches showAvatar
    // through a weak binding to this view.
    if (!upload_)
        upload_ = AvatarUpload::create(weakSelf<PersonageSlideBackgroundView>(),
                                       pf::weakBind(self<PersonageSlideBackgroundView>(),
                                                    [](PersonageSlideBackgroundView& header, std::int64_t imgId) {
                                                        header.showAvatar(imgId);
                                                    }),
                                       true);
    upload_->showSheet();
}
