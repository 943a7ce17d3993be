#include "home/HotActivityPindaoTableCell3.h"

#include <cmath>

#include "core/ApiUrl.h"
#include "core/QNNumberUtil.h"
#include "core/TimeUtil.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

const pf::Color kRed = pf::Color::rgb255(230, 0, 18);
const pf::Color kGrey = pf::Color::rgb255(171, 173, 177);
constexpr const char* kBlanks = "          ";
constexpr std::size_t kBlankCount = 10;
// What each blank keeps free: a tenth of the tag's 44 points, rounded up to half a point, so
// that the layout's own rounding of a box never leaves the ten a hair short of the tag.
constexpr double kBlankWidth = 4.5;
constexpr double kTitleFontSize = 16;

// The ten blanks and the title, as they are measured and as they are drawn. A blank of our
// fonts is narrower than a tenth of the tag, so ten of them would leave the title's first
// characters under it: each blank keeps a box of that tenth instead (a blank draws nothing
// either way), as high as the font's line, so the first line stands as high as before.
pf::AttributedString blanksAndTitle(const std::string& title)
{
    pf::TextAttributes attributes;
    attributes.font = pf::Font::systemFontOfSize(kTitleFontSize);
    pf::AttributedString text(kBlanks + title, attributes);
    const pf::Placeholder blank{attributes.font->ascender(), -attributes.font->descender(), kBlankWidth};
    text.setPlaceholder(blank, {0, kBlankCount});
    return text;
}

std::shared_ptr<pf::Label> label(double fontSize, const pf::Color& color, pf::TextAlignment alignment)
{
    auto lab = pf::Label::create();
    lab->setFont(pf::Font::systemFontOfSize(fontSize));
    lab->setTextColor(color);
    lab->setTextAlignment(alignment);
    return lab;
}

double lineOf13() { return pf::Font::systemFontOfSize(13)->lineHeight(); }

}  // namespace

std::shared_ptr<HotActivityPindaoTableCell3> HotActivityPindaoTableCell3::create(pf::TableViewCellStyle style,
                                                                                 const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<HotActivityPindaoTableCell3>(new HotActivityPindaoTableCell3(style, reuseIdentifier));
    cell->initSubviews();
    return cell;
}

void HotActivityPindaoTableCell3::initSubviews()
{
    bgView = pf::ImageView::create();
    bgView->setBackgroundColor(pf::Color::white());
    bgView->setCornerRadius(2);
    bgView->setBorderWidth(0.5);
    bgView->setBorderColor(pf::Color::rgb255(181, 181, 182));
    bgView->setClipsToBounds(true);
    timeLab = label(10, kGrey, pf::TextAlignment::Center);
    tagLab = label(10, pf::Color::white(), pf::TextAlignment::Center);
    tagLab->setBackgroundColor(kRed);
    tagLab->setCornerRadius(2);
    tagLab->setClipsToBounds(true);
    postTitleLab = label(16, pf::Color::rgb255(50, 55, 62), pf::TextAlignment::Left);
    postTitleLab->setNumberOfLines(0);
    activityTimeLab = label(13, pf::Color::rgb255(135, 141, 152), pf::TextAlignment::Left);
    postImgView = pf::ImageView::create();
    postImgView->setContentMode(pf::ContentMode::ScaleAspectFill);
    postImgView->setClipsToBounds(true);
    pindaoNameLab = label(13, kGrey, pf::TextAlignment::Left);
    prosonsLab = label(13, kRed, pf::TextAlignment::Center);
    joinLab = label(13, kRed, pf::TextAlignment::Center);
    joinLab->setBorderWidth(1);
    joinLab->setBorderColor(kRed);
    joinLab->setCornerRadius(2);
    joinLab->setClipsToBounds(true);
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{
             bgView, timeLab, tagLab, postTitleLab, activityTimeLab, postImgView, pindaoNameLab, prosonsLab, joinLab})
        contentView()->addSubview(view);
    // The rows sit on the list's grey, with no highlight when tapped.
    setBackgroundColor(pf::Color::clear());
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

double HotActivityPindaoTableCell3::getPostTitleHeightByPost(const Post& post)
{
    // The blanks count whether or not a tag is shown.
    return pf::twoLineHeight(blanksAndTitle(trimmedTitle(post)), pf::Font::systemFontOfSize(kTitleFontSize),
                             pf::kScreenWidth - 40);
}

double HotActivityPindaoTableCell3::getCellHeightByPost(const Post& post)
{
    const double h = getPostTitleHeightByPost(post) + 42 + 10 + lineOf13() + 15 + 40;
    return post.imageList && !post.imageList->empty() ? h + 168 : h;
}

std::string HotActivityPindaoTableCell3::activityTime(const std::optional<std::string>& text)
{
    if (text && text->empty())
        return {};
    // A text of another form (a missing one too) reads as 0 and shows as that day in 1970.
    const double seconds = TimeUtil::getTimeIntervalFromString(text.value_or(""));
    return TimeUtil::getFriendlyTime(pf::Json(static_cast<std::int64_t>(std::floor(seconds))));
}

void HotActivityPindaoTableCell3::layoutSubviews()
{
    QNPostListCell::layoutSubviews();
    if (!post)
        return;
    const Post& p = *post;
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const double T = getPostTitleHeightByPost(p);
    const double L = lineOf13();

    bgView->setFrame({8, 32, W - 16, H - 33});
    timeLab->setFrame({0, 0, W, 32});
    timeLab->setText(p.createTime.value_or(""));
    const std::string tag = p.activtyTag.value_or("");
    const std::string title = trimmedTitle(p);
    if (!tag.empty()) {
        const std::size_t units = pf::utf16::length(tag);
        tagLab->setText(units > 4 ? pf::utf16::substring(tag, {0, 4}) : tag);
        tagLab->setFrame({20, 44, 44, 15});
        tagLab->setHidden(false);
        // A title longer than the label's two lines ends the second with "…".
        postTitleLab->setAttributedText(blanksAndTitle(title));
    } else {
        tagLab->setHidden(true);
        tagLab->setFrame({});
        postTitleLab->setText(title);
    }
    postTitleLab->setFrame({20, 42, W - 40, T});
    activityTimeLab->setFont(pf::Font::systemFontOfSize(13));
    activityTimeLab->setFrame({20, T + 52, W - 40, L});
    activityTimeLab->setText(YTLocalizable::localized("活动时间") + "：" + activityTime(p.startTime) + "~" +
                             activityTime(p.endTime));
    if (p.imageList && !p.imageList->empty()) {
        postImgView->setHidden(false);
        postImgView->setFrame({20, T + 52 + L + 15, W - 40, 168});
        postImgView->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(p.imageList->front())), 600),
                                     pf::Image::named("default_bg.png"));
    } else {
        postImgView->cancelImageLoad();
        postImgView->setHidden(true);
        postImgView->setFrame({});
    }
    pindaoNameLab->setFrame({20, H - 40, 100, 40});
    pindaoNameLab->setText(p.pindaoName.value_or(""));

    prosonsLab->setFrame({W / 2 - 50, H - 40, 100, 40});
    const std::string count = QNNumberUtil::shortStringByInteger(p.readNum);
    pf::TextAttributes attributes;
    attributes.font = prosonsLab->font();
    attributes.color = kRed;
    pf::AttributedString people(count + YTLocalizable::localized("人想参加"), attributes);
    // The words after the number are drawn dark; the number stays red.
    const std::size_t length = people.length();
    if (length >= 4)
        people.setColor(pf::Color::rgb255(50, 55, 62), {length - 4, 4});
    prosonsLab->setAttributedText(people);

    joinLab->setFrame({W - 85, H - 32, 65, 24});
    joinLab->setText(YTLocalizable::localized("立即参与"));
}
