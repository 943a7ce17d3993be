/*
 * Builds a table cell that shows a like icon, up to four liker avatars loaded from image ids, and
 * a count label. build creates the fixed subviews once, through create. layoutSubviews then
 * rebuilds the avatar buttons from dataList on every layout pass and places the label after the
 * last avatar. Set dataList and praiseNum before the next layout, or they won't show.
 */
#include "reading/PostVisitorsCell.h"

#include "core/ApiUrl.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"

std::shared_ptr<PostVisitorsCell> PostVisitorsCell::create(const std::string& reuseIdentifier)
{
    // The constructor is protected and build runs only here, so create is the only way to get a
    // cell with its subviews in place.
    auto cell = std::shared_ptr<PostVisitorsCell>(new PostVisitorsCell(reuseIdentifier));
    cell->build();
    return cell;
}

PostVisitorsCell::PostVisitorsCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier)
{
}

void PostVisitorsCell::build()
{
    setBackgroundColor(pf::Color::rgb255(251, 251, 251));
    setClipsToBounds(true);
    zanIco = pf::ImageView::create(pf::Rect{7, 9, 34, 34});
    zanIco->setImage(pf::Image::named("赞_查看话题.png"));
    zanIco->setCornerRadius(17);
    zanIco->setClipsToBounds(true);
    addSubview(zanIco);
    zanLabel = pf::Label::create();
    zanLabel->setFont(pf::Font::systemFontOfSize(12));
    zanLabel->setTextColor(pf::Color::rgb255(166, 169, 175));
    addSubview(zanLabel);
    auto line = pf::ImageView::create();
    line->setBackgroundColor(pf::Color::lightGray());
    addSubview(line);
    bottomLine_ = line;
}

void PostVisitorsCell::layoutSubviews()
{
    setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    pf::TableViewCell::layoutSubviews();
    // The last layout's avatars come off first; without this, each layout pass would stack another
    // set of buttons.
    for (const auto& old : images)
        old->removeFromSuperview();
    images.clear();
    const std::size_t count = dataList.is_array() ? dataList.size() : 0;
    // The i <= 3 bound allows indices 0 to 3, which is four avatars at most. A dataList that isn't
    // an array shows none.
    for (std::size_t i = 0; i < count && i <= 3; ++i) {
        // Avatars sit at x = 49 + 40·i, so at 49, 89, 129 and 169. Each is 34 wide, leaving a
        // 6-point gap between them.
        auto avatar = pf::Button::create({49 + 40.0 * static_cast<double>(i), 9, 34, 34});
        pf::setBackgroundImageWithURL(*avatar, ApiUrl::getImageUrlStrFromID(pf::json::intValue(dataList[i], "img_id"), 68),
                                      pf::ControlState::Normal, pf::Image::named("nm.png"));
        avatar->setCornerRadius(17);
        avatar->setClipsToBounds(true);
        // The avatar button does not handle touches itself.
        avatar->setUserInteractionEnabled(false);
        addSubview(avatar);
        images.push_back(avatar);
    }
    // With no avatars the label starts at 89, the same as with one. With four avatars it starts at
    // 49 + 40·4 = 209.
    const double x = images.empty() ? 89 : 49 + 40.0 * static_cast<double>(images.size());
    zanLabel->setFrame({x, 20, 110, 12});
    zanLabel->setText(YTLocalizable::localized("共") + std::to_string(praiseNum) + YTLocalizable::localized("人赞过该帖"));
    // The 0.5-point line is reframed on each layout so that it follows the cell's current bottom
    // edge and width.
    if (auto line = bottomLine_.lock())
        line->setFrame({0, bounds().size.height - 0.5, bounds().size.width, 0.5});
}
