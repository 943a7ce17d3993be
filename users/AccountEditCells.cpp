/*
 * Builds the two kinds of row used by the account edit screens: a row with an icon, a one-point
 * vertical line and a text field, and a row with a code field and a button that passes taps to a
 * weak delegate. Each cell comes from its create(), which puts the new cell under a shared_ptr
 * before addViews builds its subviews. addViews only creates and adds the views. The frames are
 * set in layoutSubviews from the content view's bounds, and initUpdatePwdCell fills a row and asks
 * for a new layout.
 */
#include "users/AccountEditCells.h"

#include "core/LineView.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::shared_ptr<UpdatePwdTableViewCell> UpdatePwdTableViewCell::create()
{
    // The constructor is protected, so the cell is made with new inside shared_ptr rather than
    // with make_shared.
    auto cell = std::shared_ptr<UpdatePwdTableViewCell>(new UpdatePwdTableViewCell());
    cell->addViews();
    return cell;
}

UpdatePwdTableViewCell::UpdatePwdTableViewCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, kReuseIdentifier)
{
}

// The content view is made on first use and needs the cell owned already.
void UpdatePwdTableViewCell::addViews()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    iconImageView = pf::ImageView::create();
    iconImageView->setTag(kIconTag);
    lineView = LineView::create();
    lineView->setTag(kLineTag);
    lineView->setBackgroundColor(pf::Color::clear());
    textField = pf::TextField::create();
    textField->setTag(kFieldTag);
    textField->setFont(pf::Font::systemFontOfSize(14));
    textField->setTintColor(pf::Color::black());
    contentView()->addSubview(iconImageView);
    contentView()->addSubview(lineView);
    contentView()->addSubview(textField);
}

// The icon is looked up by its image name. With secure set, the field hides what is typed, as on
// the password rows. setNeedsLayout makes layoutSubviews run again with the new content.
void UpdatePwdTableViewCell::initUpdatePwdCell(const std::string& picture, const std::string& placeholder, bool secure)
{
    iconImageView->setImage(pf::Image::named(picture));
    textField->setPlaceholder(placeholder);
    textField->setSecureTextEntry(secure);
    setNeedsLayout();
}

void UpdatePwdTableViewCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const pf::Size content = contentView()->bounds().size;
    // The icon covers x 15 to 35, so the line starts at iconRight and the field starts 5 past it.
    // With a 320 by 44 content view, the line is at x 35 and is 42 high, and the field is at x 40,
    // 274 wide (320 − 36 − 10), so it ends at 314.
    iconImageView->setFrame({{15, 12}, {20, 20}});
    const double iconRight = 35;
    lineView->setFrame({{iconRight, 2}, {1, content.height - 2}});
    textField->setFrame({{iconRight + 5, 0}, {content.width - (iconRight + 1) - 10, content.height}});
}

std::shared_ptr<UpdateValidTableViewCell> UpdateValidTableViewCell::create()
{
    auto cell = std::shared_ptr<UpdateValidTableViewCell>(new UpdateValidTableViewCell());
    cell->addViews();
    // The target is added only after addViews, because validButton does not exist before then. It
    // binds the cell through weakBind rather than with a strong capture.
    cell->validButton->addTarget(pf::weakBind(cell, &UpdateValidTableViewCell::clickBtnValidateCode),
                                 pf::ControlEvent::TouchUpInside);
    return cell;
}

UpdateValidTableViewCell::UpdateValidTableViewCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, kReuseIdentifier)
{
}

void UpdateValidTableViewCell::addViews()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    textField = pf::TextField::create();
    textField->setTag(kFieldTag);
    textField->setFont(pf::Font::systemFontOfSize(14));
    // The two texts of this row are shown as written.
    textField->setPlaceholder("请输入验证码");
    validButton = pf::Button::create();
    validButton->setTitle("验证码", pf::ControlState::Normal);
    validButton->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    validButton->setBackgroundColor(pf::Color::gray());
    contentView()->addSubview(textField);
    contentView()->addSubview(validButton);
}

// The delegate is held weakly. Once it is gone, a tap does nothing.
void UpdateValidTableViewCell::clickBtnValidateCode()
{
    if (auto d = delegate.lock())
        d->getValidateCode();
}

void UpdateValidTableViewCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().size.width;
    // The field takes 70% of the width and the button 15%, with a 10-point gap between them. At
    // width 300 the field is at x 20 and 210 wide, and the button is at x 240, 45 wide and 24
    // high.
    textField->setFrame({{20, 5}, {width * 0.7, 34}});
    validButton->setFrame({{20 + width * 0.7 + 10, 10}, {width * 0.15, 24}});
}
