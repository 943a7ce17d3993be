/*
 * Builds and fills the shared person row. buildPersonRow lays the ring, the round avatar button,
 * the name and the grey line into the content view, once per cell through make. showAvatar refills
 * the avatar image and its tap action each time a row is shown.
 */
#include "social/PersonRowCell.h"

#include "core/ApiUrl.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"
#include "social/PersonRowViews.h"

void PersonRowCell::buildPersonRow(bool withTime)
{
    auto content = contentView();
    headBg = PersonRowViews::makeHeadBg();
    head = pf::Button::create(PersonRowViews::headFrame());
    // Radius 25 on the 50-point button turns the avatar into a circle inside the 54-point ring.
    head->setCornerRadius(25);
    head->setClipsToBounds(true);
    name = PersonRowViews::makeNameLabel();
    msgLabel = PersonRowViews::makeMsgLabel();
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{headBg, head, name, msgLabel})
        content->addSubview(view);
    // Only rows that ask for it get the time label; otherwise timeLabel stays null and must not be
    // used.
    if (withTime) {
        timeLabel = pf::Label::create({221, 16, 90, 12});
        timeLabel->setFont(pf::Font::systemFontOfSize(11));
        timeLabel->setTextAlignment(pf::TextAlignment::Right);
        content->addSubview(timeLabel);
    }
}

void PersonRowCell::showAvatar(const pf::Json& item, std::function<void(std::int64_t uid)> onTap)
{
    pf::setImageWithURL(*head, ApiUrl::getImageUrlStrFromID(pf::json::intValue(item, "tx_id"), 100), pf::ControlState::Normal,
                        pf::Image::named("nm"));
    const std::int64_t uid = pf::json::intValue(item, "uid");
    head->setTag(uid);
    // Targets are cleared before any is added, so with a null onTap the avatar ends up with no
    // action at all.
    head->removeAllTargets();
    if (onTap)
        head->addTarget([onTap = std::move(onTap), uid](pf::Control&) { onTap(uid); }, pf::ControlEvent::TouchUpInside);
}
