/*
 * Builds and fills the row that shows one channel in the kind page's right column. A row is either
 * dequeued under the "list" identifier or made by create, which runs setUp once so that every
 * subview exists before setPd or layoutSubviews use it. setPd copies the channel's fields into the
 * labels and reads the follow state from PindaoCacher. focus flips that state in both the button
 * and the cacher. layoutSubviews places the labels and buttons inside a white panel to the right
 * of the 70-point picture.
 */
#include "channels/QNPindaoListCell.h"

#include "channels/PindaoCacher.h"
#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "core/QNAppSetting.h"
#include "core/QNNumberUtil.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

// create and cellWithTableView both use this identifier, so cells dequeued under it are normally
// of this class.
constexpr const char* kListCellIdentifier = "list";
const pf::Color kRowColor = pf::Color::rgb255(247, 248, 248);
const pf::Color kNameColor = pf::Color::rgb255(50, 55, 62);
const pf::Color kGrey = pf::Color::rgb255(152, 153, 154);
const pf::Color kFollowedColor = pf::Color::rgb255(134, 135, 136);

// Makes a count shown as an icon followed by its number. User interaction is off, so a tap on a
// count reaches the row and not the button. The title sits 2 points right of the icon.
std::shared_ptr<pf::Button> countButton(const char* image)
{
    auto button = pf::Button::create();
    button->setUserInteractionEnabled(false);
    button->setImage(pf::Image::named(image), pf::ControlState::Normal);
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    button->setTitleColor(kGrey, pf::ControlState::Normal);
    button->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets({0, 2, 0, 0});
    return button;
}

}  // namespace

// setUp runs only after the cell is owned by a shared_ptr, because it passes
// self<QNPindaoListCell>() into the follow button's target.
std::shared_ptr<QNPindaoListCell> QNPindaoListCell::create(pf::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<QNPindaoListCell>(new QNPindaoListCell(style, reuseIdentifier));
    cell->setUp();
    return cell;
}

QNPindaoListCell::QNPindaoListCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<QNPindaoListCell> QNPindaoListCell::cellWithTableView(pf::TableView& tableView)
{
    // If the table hands back a cell of another class under this identifier, the cast yields null
    // and a new cell is built.
    auto cell = std::dynamic_pointer_cast<QNPindaoListCell>(tableView.dequeueReusableCellWithIdentifier(kListCellIdentifier));
    if (!cell)
        cell = create(pf::TableViewCellStyle::Default, kListCellIdentifier);
    return cell;
}

void QNPindaoListCell::setUp()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(kRowColor);

    // The picture is 70×70 at (8,8). layoutSubviews starts the panel at x 78, which is 8 + 70.
    headImageView = pf::ImageView::create({8, 8, 70, 70});
    contentView()->addSubview(headImageView);

    panel = pf::View::create();
    panel->setBackgroundColor(pf::Color::white());
    contentView()->addSubview(panel);

    nameLabel = pf::Label::create();
    nameLabel->setFont(pf::Font::systemFontOfSize(17));
    nameLabel->setTextColor(kNameColor);
    nameLabel->setTextAlignment(pf::TextAlignment::Left);
    panel->addSubview(nameLabel);

    fansButton = countButton("粉丝数Icon.png");
    panel->addSubview(fansButton);
    topicButton = countButton("帖数_社区.png");
    panel->addSubview(topicButton);

    focusBackground = pf::ImageView::create();
    focusBackground->setCornerRadius(2);
    focusBackground->setClipsToBounds(true);
    panel->addSubview(focusBackground);

    // The button's two states carry the follow state. Normal shows the plus image and the
    // unfollowed name; the leading space keeps that name apart from the image. Selected shows only
    // the followed name, with no image.
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    focusButton = pf::Button::create();
    focusButton->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    focusButton->setCornerRadius(2);
    focusButton->setClipsToBounds(true);
    focusButton->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    focusButton->setTitleColor(pf::Color::white(), pf::ControlState::Selected);
    focusButton->setImage(pf::Image::named("社区频道分类_+.png"), pf::ControlState::Normal);
    focusButton->setTitle(" " + setting.unfocusName(), pf::ControlState::Normal);
    focusButton->setImage(nullptr, pf::ControlState::Selected);
    focusButton->setTitle(setting.focusName(), pf::ControlState::Selected);
    focusButton->addTarget(pf::weakBind(self<QNPindaoListCell>(), &QNPindaoListCell::focus),
                           pf::ControlEvent::TouchUpInside);
    panel->addSubview(focusButton);

    descLabel = pf::Label::create();
    descLabel->setFont(pf::Font::systemFontOfSize(12));
    descLabel->setTextColor(kGrey);
    descLabel->setTextAlignment(pf::TextAlignment::Left);
    descLabel->setLineBreakMode(pf::LineBreakMode::TruncateTail);
    panel->addSubview(descLabel);
}

// pd_ is stored even when it is null, so a later focus() does nothing. The labels then keep the
// previous channel's text, because the early return skips every update below.
void QNPindaoListCell::setPd(const std::shared_ptr<Pindao>& pd)
{
    pd_ = pd;
    if (!pd)
        return;
    // A missing imageId falls back to "0" before it is turned into an integer id, and the
    // placeholder image shows until the URL loads.
    headImageView->setImageWithURL(
        ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pd->imageId.value_or("0"))), 100, 200),
        pf::Image::named("频道默认图片.png"));
    nameLabel->setText(pd->name.value_or(""));
    fansButton->setTitle(QNNumberUtil::shortStringByString(pd->userNum.value_or("")), pf::ControlState::Normal);
    topicButton->setTitle(QNNumberUtil::shortStringByString(pd->postNum.value_or("")), pf::ControlState::Normal);
    descLabel->setText(pd->desc.value_or(""));
    // The follow state comes from the local PindaoCacher, keyed by the channel id, and not from
    // the server's record. A missing id is looked up as "".
    showFollowed(PindaoCacher::isFocused(TAVIMBO_PD, pd->pindaoId.value_or("")));
    setNeedsLayout();
}

// focusBackground is added to the panel before focusButton, so it sits behind the button and
// supplies its colour: grey when followed, the theme colour otherwise.
void QNPindaoListCell::showFollowed(bool followed)
{
    focusButton->setSelected(followed);
    focusBackground->setBackgroundColor(followed ? kFollowedColor
                                                 : QNAppSetting::standardSetting().themeColorOrDefault());
}

// The button's selected state is treated as the follow state. The view is updated before the
// cacher is called. Unfollowing goes ahead even without an id (it uses ""), while following needs
// one.
void QNPindaoListCell::focus()
{
    if (!pd_)
        return;
    if (focusButton->isSelected()) {
        showFollowed(false);
        PindaoCacher::unfollowChannel(pd_->pindaoId.value_or(""));
        return;
    }
    // A channel the server gave no id cannot be followed from its row.
    if (!pd_->pindaoId)
        return;
    showFollowed(true);
    PindaoCacher::followChannel(*pd_);
}

void QNPindaoListCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // Worked example: with a row 320 wide, the panel sits at x 78 with width 234 and height 70,
    // and the name is measured against a 224×30 box.
    const pf::Size size = bounds().size;
    panel->setFrame({78, 8, size.width - 86, 70});
    const double w = size.width - 86;
    const double h = 70;
    const pf::Size nameSize = nameLabel->sizeThatFits({w - 10, 30});
    nameLabel->setFrame({5, 5, nameSize.width, nameSize.height});
    // If the name measures 20 tall, nameBottom is 25, the counts sit at y 30 and the follow
    // background spans y 25 to 49.
    const double nameBottom = 5 + nameSize.height;
    fansButton->setFrame({5, nameBottom + 5, 46, 12});
    topicButton->setFrame({5 + 46, nameBottom + 5, 46, 12});
    // The background and the button share the same x and width. The button is 44 tall and starts
    // 10 above the 24-tall background, so its tap area reaches 10 points past it at the top and at
    // the bottom.
    focusBackground->setFrame({w - 58, nameBottom, 54, 24});
    focusButton->setFrame({w - 58, nameBottom - 10, 54, 44});
    // The description sits at y 53 (70 − 17) and is 12 tall, leaving 5 points below it. Its width
    // is w − 16.
    descLabel->setFrame({5, h - 17, w - 16, 12});
}
