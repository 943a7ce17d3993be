/*
 * Builds the shared person row in two steps. create constructs the cell and then calls build,
 * which places fixed-frame views in the content view. fill later writes one item's name, text,
 * time and avatar into those views. MyCollectionTableCell inherits the constructor and goes
 * through the same two steps, so both classes look alike.
 */
#include "users/MyFeedsCell.h"

#include "core/ApiUrl.h"
#include "core/TimeUtil.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"

std::shared_ptr<MyFeedsCell> MyFeedsCell::create(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
{
    std::shared_ptr<MyFeedsCell> cell(new MyFeedsCell(style, reuseIdentifier));
    // build runs after construction and before the cell is returned, so fill can rely on every
    // view existing.
    cell->build();
    return cell;
}

std::shared_ptr<MyCollectionTableCell> MyCollectionTableCell::create(pf::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier)
{
    std::shared_ptr<MyCollectionTableCell> cell(new MyCollectionTableCell(style, reuseIdentifier));
    cell->build();
    return cell;
}

MyFeedsCell::MyFeedsCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

void MyFeedsCell::build()
{
    auto content = contentView();
    // A 54-point white circle (radius 27) at (7, 6); in the 70-point row this leaves 10 points
    // below it.
    headBg = pf::ImageView::create({7, 6, 54, 54});
    headBg->setBackgroundColor(pf::Color::white());
    headBg->setCornerRadius(27);
    headBg->setBorderWidth(1);
    headBg->setBorderColor(pf::Color::rgb255(227, 227, 227));
    headBg->setClipsToBounds(true);
    content->addSubview(headBg);
    head = pf::Button::create({0, 0, 50, 50});
    // The 50-point avatar (radius 25) is centred on the ring, leaving a 2-point white margin
    // inside its border: (54 - 50) / 2.
    head->setCenter(headBg->center());
    head->setCornerRadius(25);
    head->setClipsToBounds(true);
    content->addSubview(head);
    name = pf::Label::create({75, 15, 150, 16});
    name->setFont(pf::Font::systemFontOfSize(15));
    name->setTextColor(pf::Color::black());
    content->addSubview(name);
    msgLabel = pf::Label::create({75, 42, 237, 14});
    msgLabel->setFont(pf::Font::systemFontOfSize(13));
    msgLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    content->addSubview(msgLabel);
    // The time is right-aligned so it ends at x 311 (221 + 90), on the same line as the name.
    timeLabel = pf::Label::create({221, 16, 90, 12});
    timeLabel->setFont(pf::Font::systemFontOfSize(11));
    timeLabel->setTextAlignment(pf::TextAlignment::Right);
    content->addSubview(timeLabel);
}

void MyFeedsCell::fill(const std::string& nameText, const std::string& message, const pf::Json& time,
                       std::int64_t avatarId)
{
    name->setText(nameText);
    msgLabel->setText(message);
    timeLabel->setText(TimeUtil::getFriendlySimpleTime(time));
    // Times within the last 24 hours show in red, older ones in dark grey.
    timeLabel->setTextColor(TimeUtil::is24Inner(time) ? pf::Color::red() : pf::Color::darkGray());
    // The avatar loads from the picture URL built for size 100; the "nm" image shows until it
    // arrives.
    pf::setBackgroundImageWithURL(*head, ApiUrl::getImageUrlStrFromID(avatarId, 100), pf::ControlState::Normal,
                                  pf::Image::named("nm"));
}
