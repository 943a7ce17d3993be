/*
 * Draws one row of the kind column, whose look follows its selection. `create` builds the row in
 * two steps, the constructor and then `setUp`. `cellWithTableView` reuses a queued row or makes
 * one, then fits a new selected background each time. `setSelected` hands the state to
 * `showSelected`, which changes the name colour and shows or hides the mark.
 */
#include "channels/QNPindaoKindCell.h"

#include "core/QNAppSetting.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {
constexpr const char* kReuseIdentifier = "kind";
const pf::Color kColumnColor = pf::Color::rgb255(247, 248, 248);
}  // namespace

std::shared_ptr<QNPindaoKindCell> QNPindaoKindCell::create(pf::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<QNPindaoKindCell>(new QNPindaoKindCell(style, reuseIdentifier));
    cell->setUp();
    return cell;
}

QNPindaoKindCell::QNPindaoKindCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

// The selected background is rebuilt on every call, sized to the row's bounds at that moment.
std::shared_ptr<QNPindaoKindCell> QNPindaoKindCell::cellWithTableView(pf::TableView& tableView)
{
    auto cell = std::dynamic_pointer_cast<QNPindaoKindCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = create(pf::TableViewCellStyle::Default, kReuseIdentifier);
    // The selected row takes the channel column's colour, so it reads as joined to it.
    auto selected = pf::ImageView::create(cell->bounds());
    selected->setImage(pf::Image::withColor(kColumnColor, cell->bounds().size));
    selected->setBackgroundColor(kColumnColor);
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void QNPindaoKindCell::setUp()
{
    setBackgroundColor(pf::Color::clear());
    const pf::Color theme = QNAppSetting::standardSetting().themeColorOrDefault();
    nameLabel_ = pf::Label::create();
    nameLabel_->setFont(pf::Font::systemFontOfSize(12));
    contentView()->addSubview(nameLabel_);
    markView_ = pf::ImageView::create();
    markView_->setImage(pf::Image::withColor(theme, {4, 48}));
    markView_->setBackgroundColor(theme);
    contentView()->addSubview(markView_);
    hairline_ = pf::View::create();
    hairline_->setBackgroundColor(pf::Color::rgb255(220, 221, 221));
    contentView()->addSubview(hairline_);
    // A new row starts in the unselected look: grey-black name, mark hidden.
    showSelected(false);
}

void QNPindaoKindCell::setPindaoKindName(const std::string& name) { nameLabel_->setText(name); }

void QNPindaoKindCell::setSelected(bool selected, bool animated)
{
    // The base class updates its own state first, then the label and mark follow it.
    pf::TableViewCell::setSelected(selected, animated);
    showSelected(selected);
}

void QNPindaoKindCell::showSelected(bool selected)
{
    nameLabel_->setTextColor(selected ? QNAppSetting::standardSetting().themeColorOrDefault()
                                      : pf::Color::rgb255(50, 55, 62));
    markView_->setHidden(!selected);
}

void QNPindaoKindCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const pf::Size size = bounds().size;
    // The name starts 10 points in, clear of the 4-point mark at the left edge. The hairline takes
    // the bottom half point of the row.
    nameLabel_->setFrame({10, 0, size.width - 10, size.height});
    markView_->setFrame({0, 0, 4, size.height});
    hairline_->setFrame({0, size.height - 0.5, size.width, 0.5});
}
