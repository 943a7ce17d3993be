/*
 * Builds the three contacts-page cells, each adding its subviews to the content view once in
 * create so the page only fills them. The request row and the section headers share makeNewsDot
 * for the unread dot.
 */
#include "social/FriendCells.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "social/PersonRowViews.h"

std::shared_ptr<pf::Button> makeNewsDot(const pf::Rect& frame)
{
    auto dot = pf::Button::create(frame);
    dot->setBackgroundColor(pf::Color::rgb255(255, 59, 48));
    // Half the width turns a square frame into a circle: the 9-point dots get a radius of 4.5.
    // They start hidden until the page shows them.
    dot->setCornerRadius(frame.width() / 2);
    dot->setClipsToBounds(true);
    dot->setHidden(true);
    return dot;
}

std::shared_ptr<FriendFuncItemCell> FriendFuncItemCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<FriendFuncItemCell> cell(new FriendFuncItemCell(style, identifier));
    auto content = cell->contentView();
    cell->imgView = pf::ImageView::create({12, 9, 35, 35});
    cell->tipsLabel = pf::Label::create({58, 9, 200, 18});
    cell->tipsLabel->setFont(pf::Font::systemFontOfSize(15));
    cell->descText = pf::Label::create({58, 30, 220, 14});
    cell->descText->setFont(pf::Font::systemFontOfSize(12));
    cell->descText->setTextColor(pf::Color::rgb255(152, 153, 154));
    // The dot's x comes from the screen width, 30 from the right edge, not from the cell's own
    // width.
    cell->newsTips = makeNewsDot({pf::kScreenWidth - 30, 22, 9, 9});
    // The order sets stacking: views added later draw over earlier ones.
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{cell->imgView, cell->tipsLabel, cell->descText, cell->newsTips})
        content->addSubview(view);
    return cell;
}

std::shared_ptr<FriendTabCell> FriendTabCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<FriendTabCell> cell(new FriendTabCell(style, identifier));
    auto content = cell->contentView();
    // Header rows take the page's grey background rather than the default.
    cell->setBackgroundColor(pf::Color::rgb255(243, 243, 245));
    cell->arrowImg = pf::ImageView::create({11, 19, 11, 9});
    cell->label = pf::Label::create({32, 13, 200, 19});
    cell->label->setFont(pf::Font::systemFontOfSize(15));
    cell->newsTips = makeNewsDot({pf::kScreenWidth - 30, 18, 9, 9});
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{cell->arrowImg, cell->label, cell->newsTips})
        content->addSubview(view);
    return cell;
}

std::shared_ptr<FriendItemCell> FriendItemCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<FriendItemCell> cell(new FriendItemCell(style, identifier));
    auto content = cell->contentView();
    cell->headBg = PersonRowViews::makeHeadBg();
    cell->imgView = pf::ImageView::create(PersonRowViews::headFrame());
    // The avatar's corners are rounded by 25 and clipped, inside the ring that headBg draws
    // beneath it because it is added first.
    cell->imgView->setCornerRadius(25);
    cell->imgView->setClipsToBounds(true);
    cell->titleLabel = PersonRowViews::makeNameLabel();
    cell->descLabel = PersonRowViews::makeMsgLabel();
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{cell->headBg, cell->imgView, cell->titleLabel, cell->descLabel})
        content->addSubview(view);
    return cell;
}
