/*
 * Builds a history row from two labels and places them on each layout: the time label gets a fixed
 * 90-point column at the right edge, and the title label takes what is left. Both margins are 15
 * points.
 */
#include "web/CSHistoryViewCell.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

namespace {
constexpr double kTimeWidth = 90;
constexpr double kMargin = 15;
}  // namespace

std::shared_ptr<CSHistoryViewCell> CSHistoryViewCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    // The constructor is protected and comes from the base class, so std::make_shared cannot reach
    // it.
    std::shared_ptr<CSHistoryViewCell> cell(new CSHistoryViewCell(style, identifier));
    cell->tipsLabel = pf::Label::create({});
    cell->tipsLabel->setFont(pf::Font::systemFontOfSize(16));
    cell->timeLabel = pf::Label::create({});
    cell->timeLabel->setFont(pf::Font::systemFontOfSize(13));
    cell->timeLabel->setTextColor(pf::Color::rgb255(152, 153, 154));
    cell->timeLabel->setTextAlignment(pf::TextAlignment::Right);
    cell->contentView()->addSubview(cell->tipsLabel);
    cell->contentView()->addSubview(cell->timeLabel);
    return cell;
}

void CSHistoryViewCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const pf::Rect b = contentView()->bounds();
    timeLabel->setFrame({b.width() - kMargin - kTimeWidth, 0, kTimeWidth, b.height()});
    // For a 320-point row, the time label starts at 215 and the title label spans 15 to 200,
    // leaving a 15-point gap. A row narrower than 135 points gives the title no width.
    tipsLabel->setFrame({kMargin, 0, std::max(0.0, b.width() - 3 * kMargin - kTimeWidth), b.height()});
}
