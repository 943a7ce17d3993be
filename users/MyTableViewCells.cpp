/*
 * Builds the three cell kinds of the own-profile tab: the head cell with avatar and account lines,
 * the two-half message cell with unread tips, and the plain icon-and-title row. Each create makes
 * its cell through the protected constructor and then finishes the setup (accessory, subviews,
 * targets). The owner fills the public fields and calls updateUI to push them into the subviews
 * and ask for layout. layoutSubviews then places the views from the cell's current bounds, and the
 * message cell forwards its two button taps to a weakly held delegate.
 */
#include "users/MyTableViewCells.h"

#include <cinttypes>

#include "core/ApiUrl.h"
#include "core/TipLabel.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Shared text and hairline colours, used by the labels, the avatar border and the divider.
const pf::Color kText = pf::Color::rgb255(51, 51, 51);
const pf::Color kLine = pf::Color::rgb255(229, 229, 229);

// Every label in these cells is made here: the system font at the given size, in kText.
std::shared_ptr<pf::Label> label(double size)
{
    auto l = pf::Label::create();
    l->setFont(pf::Font::systemFontOfSize(size));
    l->setTextColor(kText);
    return l;
}

}  // namespace

// MyTableViewHeadCell

std::shared_ptr<MyTableViewHeadCell> MyTableViewHeadCell::create(pf::TableViewCellStyle style,
                                                                 const std::string& reuseIdentifier)
{
    std::shared_ptr<MyTableViewHeadCell> cell(new MyTableViewHeadCell(style, reuseIdentifier));
    // headView and the labels already exist from the constructor, so create only attaches them to
    // the content view and adds the arrow accessory.
    cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    auto content = cell->contentView();
    content->addSubview(cell->headView);
    content->addSubview(cell->nameLabel);
    content->addSubview(cell->UIDLabel);
    content->addSubview(cell->phoneLabel);
    return cell;
}

MyTableViewHeadCell::MyTableViewHeadCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
    // A 60-point square with a corner radius of half its side, clipped, so the avatar shows as a
    // circle with a hairline border.
    headView = pf::ImageView::create({12, 12, 60, 60});
    headView->setCornerRadius(30);
    headView->setClipsToBounds(true);
    headView->setBorderWidth(0.5);
    headView->setBorderColor(kLine);
    nameLabel = label(19);
    UIDLabel = label(12);
    phoneLabel = label(12);
}

void MyTableViewHeadCell::updateUI()
{
    // Signed in, the picture for userImageID is loaded at size 120 with nm.png shown meanwhile.
    // Signed out, any pending load is cancelled before the placeholder is set, so a reused cell
    // keeps no earlier load running.
    if (isLogined)
        headView->setImageWithURL(ApiUrl::getImageUrlStrFromID(userImageID, 120), pf::Image::named("nm.png"));
    else {
        headView->cancelImageLoad();
        headView->setImage(pf::Image::named("nm.png"));
    }
    nameLabel->setText(name);
    // The 48 bytes hold the prefix (six bytes, since the full-width colon takes three in UTF-8),
    // up to 20 characters of a 64-bit number, and the terminator.
    char uid[48];
    std::snprintf(uid, sizeof uid, "UID：%" PRId64, UID);
    UIDLabel->setText(uid);
    phoneLabel->setText(YTLocalizable::localized("手机号") + "：" + phoneNumber);
    setNeedsLayout();
}

void MyTableViewHeadCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The UID and phone labels are hidden here in layout, not in updateUI, so it is updateUI's
    // setNeedsLayout that makes a change of isLogined show.
    UIDLabel->setHidden(!isLogined);
    phoneLabel->setHidden(!isLogined);
    if (isLogined) {
        nameLabel->setFrame({90, 15, w - 120, 21});
        UIDLabel->setFrame({90, 39, w - 120, 14});
        phoneLabel->setFrame({90, 54, w - 120, 14});
    } else {
        // Signed out, only the name is placed, 90 wide and centred on the row: in the 82-point row
        // y is 31, so the 21-point label's middle sits at 41.5.
        nameLabel->setFrame({90, h / 2 - 10, 90, 21});
    }
}

// MyTableViewMessageCell

std::shared_ptr<MyTableViewMessageCell> MyTableViewMessageCell::create(pf::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
{
    std::shared_ptr<MyTableViewMessageCell> cell(new MyTableViewMessageCell(style, reuseIdentifier));
    // build runs after the cell is held by a shared pointer rather than in the constructor,
    // because it takes a weak handle from self.
    cell->build();
    return cell;
}

MyTableViewMessageCell::MyTableViewMessageCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

void MyTableViewMessageCell::build()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto content = contentView();
    // Makes one half's icon, caption, tap button and tip, and adds them in that order, so the
    // button lies over the icon and caption and the tip lies over the button.
    auto half = [&](const char* icon, const char* text, std::shared_ptr<pf::ImageView>& ico,
                    std::shared_ptr<pf::Label>& title, std::shared_ptr<pf::Button>& button,
                    std::shared_ptr<TipLabel>& tip) {
        ico = pf::ImageView::create(pf::Image::named(icon));
        ico->setContentMode(pf::ContentMode::Center);
        title = label(14);
        title->setText(YTLocalizable::localized(text));
        title->setTextAlignment(pf::TextAlignment::Center);
        button = pf::Button::create();
        button->setBackgroundColorForState(pf::Color::black().withAlpha(0.2), pf::ControlState::Highlighted);
        tip = TipLabel::create();
        content->addSubview(ico);
        content->addSubview(title);
        content->addSubview(button);
        content->addSubview(tip);
    };
    half("my_我的动态.png", "我的动态", myDynamicIco, myDynamicLabel, myDynamicButton, myDynamicTipLabel);
    half("my_我的聊天.png", "我的聊天", myTalkIco, myTalkLabel, myTalkButton, myTalkTipLabel);
    line = pf::View::create();
    line->setBackgroundColor(kLine);
    content->addSubview(line);

    // The handlers hold the cell only weakly, and they do nothing once the cell or its delegate is
    // gone.
    std::weak_ptr<MyTableViewMessageCell> weak = self<MyTableViewMessageCell>();
    myDynamicButton->addTarget(
        [weak](pf::Control& sender) {
            auto cell = weak.lock();
            if (!cell)
                return;
            if (auto d = cell->delegate.lock())
                d->clickedMyDynamicButton(*cell, static_cast<pf::Button&>(sender));
        },
        pf::ControlEvent::TouchUpInside);
    myTalkButton->addTarget(
        [weak](pf::Control& sender) {
            auto cell = weak.lock();
            if (!cell)
                return;
            if (auto d = cell->delegate.lock())
                d->clickedMyTalkButton(*cell, static_cast<pf::Button&>(sender));
        },
        pf::ControlEvent::TouchUpInside);
}

void MyTableViewMessageCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // Each half is w/2 wide: the icon spans y 2 to 34, the caption 34 to 50, and the button covers
    // the whole half. With w = 320 the tips centre at x 92 and 252, 12 points right of each half's
    // middle and 10 from the top.
    myDynamicIco->setFrame({0, 2, w / 2, 32});
    myTalkIco->setFrame({w / 2, 2, w / 2, 32});
    myDynamicLabel->setFrame({0, 34, w / 2, 16});
    myTalkLabel->setFrame({w / 2, 34, w / 2, 16});
    myDynamicButton->setFrame({0, 0, w / 2, h});
    myTalkButton->setFrame({w / 2, 0, w / 2, h});
    myDynamicTipLabel->setCenter({w * 0.25 + 12, 10});
    myTalkTipLabel->setCenter({w * 0.75 + 12, 10});
    line->setFrame({w / 2, 0, 0.5, h});
}

// MyTableViewCell

std::shared_ptr<MyTableViewCell> MyTableViewCell::create(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
{
    std::shared_ptr<MyTableViewCell> cell(new MyTableViewCell(style, reuseIdentifier));
    cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

MyTableViewCell::MyTableViewCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

void MyTableViewCell::updateUI()
{
    // updateUI only copies the fields in; the fonts and frames are applied in layoutSubviews.
    imageView()->setImage(image);
    textLabel()->setText(title);
    setNeedsLayout();
}

void MyTableViewCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // These are set after the base layout so this cell's font and frames win over the base
    // placement: the icon is 24 points square at x 12, and the text starts at x 45.
    textLabel()->setFont(pf::Font::systemFontOfSize(17));
    textLabel()->setTextColor(pf::Color::darkGray());
    imageView()->setFrame({12, 11, 24, 24});
    textLabel()->setFrame({45, 14, 220, 18});
}
