/*
 * Builds the swipeable followed-channel row: the shared channel views plus a tinted badge button
 * at the top right. setCommentStr stores the badge text, and the next layout pass sizes and fills
 * the badge. layoutSubviews lets the swipe cell and the shared views lay out first, then fits the
 * badge to its text.
 */
#include "channels/PlateCell.h"

#include <limits>

#include "core/UIImageTint.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::shared_ptr<PlateCell> PlateCell::create(const std::string& reuseIdentifier,
                                             const std::weak_ptr<pf::SwipeTableCellDelegate>& delegate,
                                             const std::vector<std::string>& rightButtonTitles)
{
    auto cell = std::shared_ptr<PlateCell>(new PlateCell(reuseIdentifier));
    cell->setUpSwipe(delegate, rightButtonTitles);
    cell->build(*cell->contentView(), *cell);
    cell->comment = pf::Button::create();
    cell->comment->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    cell->comment->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    // The badge keeps no background when the tinted image can't be made. The stretch insets leave
    // the image's edges unscaled.
    if (auto ground = UIImageTint::imageWithMobanThemeColor(pf::Image::named("社区_cell_commot_bg.png")))
        cell->comment->setBackgroundImage(ground->stretchable(pf::EdgeInsets{0, 8, 0, 1}), pf::ControlState::Normal);
    cell->comment->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Right);
    // The badge is a button without an action: it takes its touch, and only the rest of the
    // row opens the channel.
    cell->contentView()->addSubview(cell->comment);
    return cell;
}

PlateCell::PlateCell(const std::string& reuseIdentifier)
    : pf::SwipeTableCell(pf::TableViewCellStyle::Default, reuseIdentifier)
{
}

void PlateCell::setCommentStr(const std::string& text)
{
    commentStr_ = text;
    setNeedsLayout();
}

void PlateCell::layoutSubviews()
{
    pf::SwipeTableCell::layoutSubviews();
    const double W = bounds().size.width;
    layout(W, bounds().size.height);
    auto measure = pf::Label::create();
    measure->setFont(pf::Font::systemFontOfSize(12));
    measure->setText(commentStr_);
    const pf::Size size = measure->sizeThatFits({std::numeric_limits<double>::max(), 12});
    const double w = size.width, h = std::min(size.height, 12.0);
    // The badge's right edge lands on the cell's right edge: W 320 with text 60 wide gives x 252
    // and width 68. The extra 8 points sit to the left of the right-aligned title.
    comment->setFrame({W - w - 8, 8, w + 8, h + 2});
    comment->setTitle(commentStr_, pf::ControlState::Normal);
}
