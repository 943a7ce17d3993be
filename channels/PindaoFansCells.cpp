/*
 * Builds and lays out the two row kinds of a channel's people list: a person row and a section
 * header. Each create() makes the subviews once and adds them to the content view. layoutSubviews
 * then places them from the cell's current bounds, so the frames follow the table's width.
 */
#include "channels/PindaoFansCells.h"

#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Returns a label with the system font at the given size and the given text colour; both cells use
// it so their text styles match.
std::shared_ptr<pf::Label> fansLabel(double size, const pf::Color& color)
{
    auto l = pf::Label::create();
    l->setFont(pf::Font::systemFontOfSize(size));
    l->setTextColor(color);
    return l;
}

}  // namespace

std::shared_ptr<PindaoFansCell> PindaoFansCell::create()
{
    auto cell = std::shared_ptr<PindaoFansCell>(new PindaoFansCell());
    cell->imgView = pf::ImageView::create();
    cell->imgView->setContentMode(pf::ContentMode::ScaleAspectFill);
    cell->imgView->setCornerRadius(5);
    cell->imgView->setClipsToBounds(true);
    cell->nameLabel = fansLabel(15, pf::Color::rgb255(50, 55, 62));
    cell->tipsLabel = fansLabel(12, pf::Color::rgb255(152, 153, 154));
    cell->infoLabel = fansLabel(12, pf::Color::rgb255(152, 153, 154));
    for (const auto& v : std::initializer_list<std::shared_ptr<pf::View>>{cell->imgView, cell->nameLabel, cell->tipsLabel,
                                                                         cell->infoLabel})
        cell->contentView()->addSubview(v);
    return cell;
}

void PindaoFansCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double W = bounds().size.width;
    imgView->setFrame({10, 6, 39, 39});
    // The name may take at most W - 160 points. At W 320, a 100-wide name spans 59 to 159, so the
    // tips label starts at 165 and gets 320 - 159 - 16 = 145.
    const pf::Size name = nameLabel->sizeThatFits({W - 160, 18});
    nameLabel->setFrame({59, 7, name.width, 18});
    tipsLabel->setFrame({nameLabel->frame().maxX() + 6, 8, W - nameLabel->frame().maxX() - 16, 16});
    infoLabel->setFrame({59, 29, W - 69, 14});
}

std::shared_ptr<PindaoFansSectionCell> PindaoFansSectionCell::create()
{
    auto cell = std::shared_ptr<PindaoFansSectionCell>(new PindaoFansSectionCell());
    cell->contentView()->setBackgroundColor(pf::Color::rgb255(243, 245, 246));
    cell->iconView = pf::ImageView::create();
    cell->titleLabel = fansLabel(14, pf::Color::rgb255(50, 55, 62));
    cell->moreBtn = pf::Button::create();
    cell->moreBtn->setTitle("+ " + YTLocalizable::localized("添加"), pf::ControlState::Normal);
    cell->moreBtn->setTitleColor(QNAppSetting::standardSetting().themeColorOrDefault(), pf::ControlState::Normal);
    cell->moreBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    for (const auto& v : std::initializer_list<std::shared_ptr<pf::View>>{cell->iconView, cell->titleLabel, cell->moreBtn})
        cell->contentView()->addSubview(v);
    return cell;
}

void PindaoFansSectionCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    // Centres the 16-point icon vertically: in a 41-high header it sits at y 12.5.
    iconView->setFrame({10, (H - 16) / 2, 16, 16});
    titleLabel->setFrame({32, 0, 120, H});
    // Right-aligned with a 10-point margin: at W 320 the button spans 240 to 310.
    moreBtn->setFrame({W - 80, 0, 70, H});
}
