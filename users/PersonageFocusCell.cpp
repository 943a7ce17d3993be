/*
 * Builds a followed-channel cell once and fills it for each channel. create runs build right after
 * construction, so every subview exists before setPindao or layoutSubviews uses it. build sets the
 * look, setPindao sets the content, and layoutSubviews sets the frames from the cell's width.
 */
#include "users/PersonageFocusCell.h"

#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<PersonageFocusCell> PersonageFocusCell::create(pf::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier)
{
    std::shared_ptr<PersonageFocusCell> cell(new PersonageFocusCell(style, reuseIdentifier));
    cell->build();
    return cell;
}

PersonageFocusCell::PersonageFocusCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

void PersonageFocusCell::build()
{
    // Tapping the row gives it no highlight.
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto view = contentView();
    headImageView = pf::ImageView::create({12, 12, 70, 70});
    headImageView->setCornerRadius(4);
    headImageView->setClipsToBounds(true);
    view->addSubview(headImageView);
    // Each label is made, styled and added to the content view in one step.
    auto label = [&](double size, pf::Color color) {
        auto l = pf::Label::create();
        l->setFont(pf::Font::systemFontOfSize(size));
        l->setTextColor(color);
        view->addSubview(l);
        return l;
    };
    titleLabel = label(16, pf::Color::rgb255(51, 51, 51));
    fansNum = label(12, pf::Color::rgb255(152, 153, 154));
    topicNum = label(12, pf::Color::rgb255(152, 153, 154));
    content = label(13, pf::Color::rgb255(110, 114, 121));
    concernBtn = pf::Button::create();
    const auto& setting = QNAppSetting::standardSetting();
    const pf::Color theme = setting.themeColorOrDefault();
    // Normal shows the not-following title in the theme colour, and selected shows the following
    // title in grey; setPindao ties the selected state to whether the viewer follows.
    concernBtn->setTitle(setting.unfocusName(), pf::ControlState::Normal);
    concernBtn->setTitle(setting.focusName(), pf::ControlState::Selected);
    concernBtn->setTitleColor(theme, pf::ControlState::Normal);
    concernBtn->setTitleColor(pf::Color::rgb255(152, 153, 154), pf::ControlState::Selected);
    concernBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(13));
    concernBtn->setCornerRadius(3);
    concernBtn->setBorderWidth(0.5);
    concernBtn->setBorderColor(theme);
    view->addSubview(concernBtn);
}

void PersonageFocusCell::setPindao(const Pindao& pindao, bool focused)
{
    titleLabel->setText(pindao.name.value_or(""));
    headImageView->setImageWithURL(
        ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pindao.imageId.value_or("0"))), 100),
        pf::Image::named("频道默认图片.png"));
    // A missing count shows as 0.
    fansNum->setText(YTLocalizable::localized("粉丝") + " " + pindao.userNum.value_or("0"));
    topicNum->setText(YTLocalizable::localized("今日") + " " + pindao.todayPostNum.value_or("0"));
    content->setText(pindao.desc.value_or(""));
    concernBtn->setSelected(focused);
}

void PersonageFocusCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    // The text column starts at 94, which is the picture's 12 + 70 plus a 12 gap. On a 320-wide
    // cell the title is 150 wide and ends at 244, left of the button that runs from 252 to 308.
    titleLabel->setFrame({94, 14, w - 170, 20});
    fansNum->setFrame({94, 40, 80, 14});
    topicNum->setFrame({176, 40, 80, 14});
    // The description runs to 12 short of the right edge.
    content->setFrame({94, 62, w - 106, 16});
    concernBtn->setFrame({w - 68, 12, 56, 26});
}
