/*
 * Builds and lays out the channel row shared by the follow-button rows, and makes those rows.
 * `ChannelRowViews::build` creates the picture, name, counts, description and bottom band, and
 * `layout` places them at fixed points. The cells are created in two steps: the protected
 * constructor, then `initSubviews`, which builds the shared views and the follow button. `dequeue`
 * wires the follow handler only when it has to make a new row. `layoutSubviews` runs the shared
 * layout, places the button, and finally calls the list's own `listLayout` hook.
 */
#include "channels/QNFocusTableCell.h"

#include "channels/ChannelText.h"
#include "core/QNAppSetting.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

const pf::Color kTitleColor = pf::Color::rgb255(50, 55, 62);
const pf::Color kGreyText = pf::Color::rgb255(152, 153, 154);

// A solid `side` by `side` image whose caps leave one point in the middle to stretch. For side 10
// each inset is 4.5, so the image fills any frame with the same colour.
pf::ImagePtr swatch(const pf::Color& color, double side)
{
    return pf::Image::withColor(color, {side, side})->stretchable(pf::EdgeInsets{side / 2 - 0.5, side / 2 - 0.5,
                                                                                  side / 2 - 0.5, side / 2 - 0.5});
}

}  // namespace

// Everything but the band goes into `contentHost`, which the cell passes as its content view. The
// band goes straight into `host`, so it stays put while the content slides.
void ChannelRowViews::build(pf::View& contentHost, pf::View& host)
{
    headImageView = pf::ImageView::create();
    headImageView->setContentMode(pf::ContentMode::ScaleAspectFill);
    headImageView->setCornerRadius(2);
    headImageView->setClipsToBounds(true);
    titleLabel = channels::label(16, kTitleColor);
    content = channels::label(12, kGreyText);
    fansIco = pf::ImageView::create(pf::Image::named("粉丝数Icon.png"));
    fansNum = channels::label(12, kGreyText);
    topicIco = pf::ImageView::create(pf::Image::named("帖数_社区.png"));
    topicNum = channels::label(12, kGreyText);
    lineView = pf::ImageView::create(swatch(pf::Color::rgb255(243, 245, 246), 2));
    line = pf::ImageView::create(swatch(pf::Color::rgb255(219, 219, 219), 2));
    // The thin line lives inside the band, so its frame in `layout` is relative to the band.
    lineView->addSubview(line);
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{
             headImageView, titleLabel, content, fansIco, fansNum, topicIco, topicNum})
        contentHost.addSubview(v);
    host.addSubview(lineView);
}

// Fixed geometry for a 95-point row. The counts line sits at y = 12 + 16 + 16 = 44, and each item
// starts 8 points after the one before: fans icon at 87, count at 108, topic icon at 142, topic
// count at 163. With W = 375 the description is 278 wide.
void ChannelRowViews::layout(double W, double H)
{
    headImageView->setFrame({8, 8, 70, 70});
    titleLabel->setFrame({87, 12, 100, 16});
    const double y = titleLabel->frame().maxY() + 16;
    fansIco->setFrame({87, y, 13, 12});
    fansNum->setFrame({fansIco->frame().maxX() + 8, y, 26, 13});
    topicIco->setFrame({fansNum->frame().maxX() + 8, y, 13, 12});
    topicNum->setFrame({topicIco->frame().maxX() + 8, y, 26, 13});
    content->setFrame({87, 62, W - 87 - 10, 12});
    // The last 8 points of the row are the band, with the 0.5-point line along its top.
    lineView->setFrame({0, H - 8, W, 8});
    line->setFrame({0, 0, W, 0.5});
}

std::shared_ptr<QNFocusTableCell> QNFocusTableCell::create(const std::string& reuseIdentifier)
{
    // The constructor is protected and builds no views; `initSubviews` must run once the object
    // exists.
    auto cell = std::shared_ptr<QNFocusTableCell>(new QNFocusTableCell(reuseIdentifier));
    cell->initSubviews();
    return cell;
}

std::shared_ptr<ShequPindaoTableCell> ShequPindaoTableCell::create(const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<ShequPindaoTableCell>(new ShequPindaoTableCell(reuseIdentifier));
    cell->initSubviews();
    return cell;
}

std::shared_ptr<ShequPindaoTableCell> ShequPindaoTableCell::dequeue(pf::TableView& tableView,
                                                                   const std::string& reuseIdentifier,
                                                                   std::function<void(pf::Button&)> follow)
{
    // A reused row is returned as it is, keeping the handler wired when it was made, and this
    // call's `follow` is dropped. A cached cell of another type under the same identifier casts to
    // null, so a new row is made instead.
    if (auto cell = std::dynamic_pointer_cast<ShequPindaoTableCell>(tableView.dequeueReusableCellWithIdentifier(reuseIdentifier)))
        return cell;
    auto cell = create(reuseIdentifier);
    cell->concernBtn->addTarget([follow = std::move(follow)](pf::Control& sender) { follow(static_cast<pf::Button&>(sender)); },
                                pf::ControlEvent::TouchUpInside);
    return cell;
}

QNFocusTableCell::QNFocusTableCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier)
{
}

void QNFocusTableCell::initSubviews()
{
    build(*contentView(), *this);
    auto& setting = QNAppSetting::standardSetting();
    concernBtn = pf::Button::create();
    // Normal state: theme-coloured button with the plus icon, and a leading space between the icon
    // and the title.
    concernBtn->setBackgroundImage(swatch(setting.themeColorOrDefault(), 10), pf::ControlState::Normal);
    concernBtn->setImage(pf::Image::named("社区频道分类_+.png"), pf::ControlState::Normal);
    concernBtn->setTitle(" " + setting.unfocusName(), pf::ControlState::Normal);
    concernBtn->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    // Selected (followed) state: a grey button. A clear 1×1 image replaces the icon, so only the
    // title shows.
    concernBtn->setBackgroundImage(swatch(pf::Color::rgb255(134, 135, 136), 10), pf::ControlState::Selected);
    concernBtn->setImage(pf::Image::withColor(pf::Color::clear(), {1, 1}), pf::ControlState::Selected);
    concernBtn->setTitle(setting.focusName(), pf::ControlState::Selected);
    concernBtn->setTitleColor(pf::Color::white(), pf::ControlState::Selected);
    concernBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    concernBtn->setCornerRadius(2);
    concernBtn->setClipsToBounds(true);
    contentView()->addSubview(concernBtn);
}

void QNFocusTableCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double W = bounds().size.width;
    layout(W, bounds().size.height);
    // The button is 64 wide and sits 8 points from the right edge, so its x is W - 72.
    concernBtn->setFrame({W - 8 - 64, 25, 64, 30});
    // Called last, so the list can override any frame set above.
    if (listLayout)
        listLayout(*this);
}
