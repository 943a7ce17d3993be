/*
 * Builds the two fixed-layout rows of a channel's home page: a pinned-topic row and the row that
 * leads to the managers and fans. Each create() sets its subviews' frames once. layoutSubviews
 * only moves the divider to the cell's bottom edge, since that depends on the final bounds.
 */
#include "channels/PindaoHomeCells.h"

#include "core/QNAppSetting.h"
#include "core/UIImageTint.h"
#include "core/YTLocalizable.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

const pf::Color kDivider = pf::Color::rgb255(200, 199, 204);

std::shared_ptr<pf::ImageView> divider()
{
    auto line = pf::ImageView::create();
    // A plain image view with a grey fill serves as the half-point line.
    line->setBackgroundColor(kDivider);
    return line;
}

}  // namespace

std::shared_ptr<PindaoHomeTopCell> PindaoHomeTopCell::create()
{
    auto cell = std::shared_ptr<PindaoHomeTopCell>(new PindaoHomeTopCell());
    cell->ico = pf::ImageView::create(pf::Rect{10, 13, 24, 13});
    // The pin icon is tinted through imageWithMobanThemeColor rather than shown in its own
    // colours.
    cell->ico->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("置顶_频道主页.png")));
    cell->title = pf::Label::create({41, 12, 269, 15});
    cell->title->setTextColor(pf::Color::rgb255(84, 90, 101));
    cell->title->setFont(pf::Font::systemFontOfSize(14));
    cell->lineImgView = divider();
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{cell->ico, cell->title, cell->lineImgView})
        cell->contentView()->addSubview(v);
    return cell;
}

void PindaoHomeTopCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // The divider is half a point high along the bottom edge, and it is placed again on every
    // layout so it follows the cell's height and width.
    lineImgView->setFrame({0, bounds().size.height - 0.5, bounds().size.width, 0.5});
}

std::shared_ptr<PindaoHomeFansCell> PindaoHomeFansCell::create()
{
    auto cell = std::shared_ptr<PindaoHomeFansCell>(new PindaoHomeFansCell());
    auto& setting = QNAppSetting::standardSetting();
    cell->ico = pf::ImageView::create(pf::Rect{9, 6, 32, 32});
    cell->ico->setImage(pf::Image::named("频道粉丝_频道主页.png"));
    cell->lab = pf::Label::create({46, 15, 63, 16});
    // The text is the configured channel name followed by the localized fans word; fansNumLabel
    // stays empty until the caller fills it.
    cell->lab->setText(setting.pindaoName() + YTLocalizable::localized("粉丝"));
    cell->lab->setTextColor(setting.themeColorOrDefault());
    cell->lab->setFont(pf::Font::systemFontOfSize(15));
    cell->fansNumLabel = pf::Label::create({111, 15, 60, 16});
    cell->fansNumLabel->setFont(pf::Font::systemFontOfSize(15));
    cell->fansNumLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    cell->lineImgView = divider();
    for (const std::shared_ptr<pf::View>& v :
         std::initializer_list<std::shared_ptr<pf::View>>{cell->ico, cell->lab, cell->fansNumLabel, cell->lineImgView})
        cell->contentView()->addSubview(v);
    return cell;
}

void PindaoHomeFansCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    lineImgView->setFrame({0, bounds().size.height - 0.5, bounds().size.width, 0.5});
}
