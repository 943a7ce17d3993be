/*
 * Draws one topic row: a title of up to two lines, a flag icon, a name, a line of counts and time,
 * a menu button and a bottom divider, plus one picture beside the title or three below it. The
 * static height methods and layout use the same measurements, so getCellHeightByPost must change
 * whenever displayPostTitleAndPostImageByPost does. setPost only stores the topic, and
 * layoutSubviews fills every view from it, rebuilding the picture views each time. Selecting the
 * row records the topic as read and greys its title.
 */
#include "channels/PindaoHomeNewsCell.h"

#include <algorithm>

#include "core/ApiUrl.h"
#include "core/PostLockedSQL.h"
#include "core/QNNumberUtil.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

const pf::Color kDivider = pf::Color::rgb255(200, 199, 204);
const pf::Color kRead = pf::Color::rgb255(137, 137, 137);

double screenWidth()
{
    return pf::kScreenWidth;
}

std::string trimmed(const std::string& text)
{
    return pf::trim(text);
}

std::size_t pictureCount(const Post& topic)
{
    return topic.imageList ? topic.imageList->size() : 0;
}

// Measures the title as an 18-point label with unlimited lines at the given width, then caps it at
// two line heights to match the two-line title label. A missing, empty or blank title trims to
// nothing and gives 0.
double titleHeight(const Post& topic, double width)
{
    std::string text = topic.title.value_or("");
    if (text.empty())
        text = " ";
    text = trimmed(text);
    if (text.empty())
        return 0;
    auto font = pf::Font::systemFontOfSize(18);
    auto label = pf::Label::create();
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setText(text);
    const double h = label->sizeThatFits({width, 999}).height;
    return std::min(h, 2 * font->lineHeight());
}

}  // namespace

// The constructor is protected, so cells come from here with every view member already built and
// added.
std::shared_ptr<PindaoHomeNewsCell> PindaoHomeNewsCell::create(const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<PindaoHomeNewsCell>(new PindaoHomeNewsCell(reuseIdentifier));
    cell->initSubviews();
    return cell;
}

PindaoHomeNewsCell::PindaoHomeNewsCell(const std::string& reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, reuseIdentifier)
{
}

void PindaoHomeNewsCell::initSubviews()
{
    auto host = contentView();
    // The flag icon keeps this 18-point frame at the content view's top-left corner, and layout
    // only changes its image.
    postFlagIv = pf::ImageView::create(pf::Rect{0, 0, 18, 18});
    postTitleLabel = pf::Label::create();
    postTitleLabel->setFont(pf::Font::systemFontOfSize(18));
    postTitleLabel->setNumberOfLines(2);
    userNameLabel = pf::Label::create();
    userNameLabel->setFont(pf::Font::systemFontOfSize(12));
    userNameLabel->setTextColor(pf::Color::lightGray());
    userNameLabel->setBackgroundColor(pf::Color::clear());
    postInfoLabel = pf::Label::create();
    postInfoLabel->setFont(pf::Font::systemFontOfSize(12));
    postInfoLabel->setTextColor(pf::Color::lightGray());
    postInfoLabel->setTextAlignment(pf::TextAlignment::Right);
    managerBtn = pf::Button::create();
    managerBtn->setImage(pf::Image::named("更多操作_评论_查看话题.png"), pf::ControlState::Normal);
    managerBtn->setImage(pf::Image::named("更多操作_评论_查看话题.png"), pf::ControlState::Highlighted);
    managerBtn->setImageEdgeInsets({3, 3, 0, 0});
    lineImgView = pf::ImageView::create();
    lineImgView->setBackgroundColor(kDivider);
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{
             postTitleLabel, userNameLabel, postInfoLabel, managerBtn, lineImgView, postFlagIv})
        host->addSubview(v);
}

// Only stores the topic, so a topic that is set twice before the next layout is drawn once.
void PindaoHomeNewsCell::setPost(const std::shared_ptr<Post>& topic)
{
    post = topic;
    setNeedsLayout();
}

// Picture views are dropped here as well as at each layout, so a reused cell never shows the
// previous topic's pictures before its next layout.
void PindaoHomeNewsCell::prepareForReuse()
{
    pf::TableViewCell::prepareForReuse();
    for (auto& image : postImages)
        image->removeFromSuperview();
    postImages.clear();
}

double PindaoHomeNewsCell::getPostTitleHeightByPost(const Post& topic)
{
    // 20 is the 10-point margin on each side.
    return titleHeight(topic, screenWidth() - 20);
}

double PindaoHomeNewsCell::getPostTitleHeightWithOneImageByPost(const Post& topic)
{
    // 128 is the 10-point left margin, the 10-point gap, the 98-point picture and the 10-point
    // right margin.
    return titleHeight(topic, screenWidth() - 128);
}

// Example: a title measured at 43 points gives 91 with no pictures and 176 with three. One or two
// pictures give a fixed 123, which holds the 10-point top margin, the 75-point picture and the
// bottom row.
double PindaoHomeNewsCell::getCellHeightByPost(const Post& topic)
{
    const std::size_t n = pictureCount(topic);
    if (n == 0)
        return getPostTitleHeightByPost(topic) + 48;
    if (n < 3)
        return 123;
    return getPostTitleHeightByPost(topic) + 133;
}

void PindaoHomeNewsCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    if (!post)
        return;
    const double W = screenWidth();
    const double H = bounds().size.height, w = bounds().size.width;
    postFlagIv->setImage(std::const_pointer_cast<pf::Image>(Post::imageByPostFlag(post->flag)));
    userNameLabel->setText(post->userName.value_or(""));
    // The bottom row sits 23 points above the foot. The counts start 10 points right of the
    // 80-point name column at x 10 and keep 30 points clear of the right edge, so a 320-point cell
    // gives them x 100 and width 190.
    userNameLabel->setFrame({10, H - 23, 80, 13});
    postInfoLabel->setText(YTLocalizable::localized("粉丝") + QNNumberUtil::shortStringByInteger(post->zan) + "  " +
                           YTLocalizable::localized("评论") + QNNumberUtil::shortStringByInteger(post->replyNum) + "  " +
                           post->createTime.value_or(""));
    const double right = userNameLabel->frame().maxX();
    postInfoLabel->setFrame({right + 10, H - 23, w - right - 10 - 30, 13});
    managerBtn->setFrame({W - 40, H - 40, 40, 40});
    lineImgView->setFrame({0, H - 0.5, w, 0.5});
    displayPostTitleAndPostImageByPost(*post);
    // Set after the title is filled, so a topic already marked read stays grey on every relayout.
    postTitleLabel->setTextColor(post->isLocked ? kRead : pf::Color::black());
}

void PindaoHomeNewsCell::displayPostTitleAndPostImageByPost(const Post& topic)
{
    // Layout can run many times for one topic, so old picture views are removed first or they
    // would pile up.
    for (auto& image : postImages)
        image->removeFromSuperview();
    postImages.clear();
    const double W = screenWidth();
    postTitleLabel->setText(trimmed(topic.title.value_or("")));
    const std::size_t n = pictureCount(topic);
    auto picture = [&](const std::string& id, pf::Rect frame) {
        auto view = pf::ImageView::create(frame);
        view->setContentMode(pf::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        view->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(id)), 196),
                              pf::Image::named("default_bg.png"));
        contentView()->addSubview(view);
        postImages.push_back(view);
    };
    // Only the first three pictures show, in a row below the title. For W 320, (320 - 20 - 294) /
    // 2 + 98 = 101, so the pictures start at 10, 111 and 212, and the last one ends at 310.
    if (n >= 3) {
        const double h = getPostTitleHeightByPost(topic);
        postTitleLabel->setFrame({10, 10, W - 20, h});
        for (int i = 0; i < 3; ++i)
            picture((*topic.imageList)[i], {10 + i * ((W - 20 - 294) / 2 + 98), 10 + h + 10, 98, 75});
    } else if (n >= 1) {
        postTitleLabel->setFrame({10, 10, W - 128, getPostTitleHeightWithOneImageByPost(topic)});
        // With one or two pictures only the first shows, at W - 108, level with the top of the
        // narrower title.
        picture((*topic.imageList)[0], {10 + (W - 128) + 10, 10, 98, 75});
    } else {
        postTitleLabel->setFrame({10, 10, W - 20, getPostTitleHeightByPost(topic)});
    }
}

void PindaoHomeNewsCell::setSelected(bool selected, bool animated)
{
    pf::TableViewCell::setSelected(selected, animated);
    // Deselecting does not restore the title colour; a read topic stays read.
    if (selected)
        lockedByPost();
}

// Stores the id in the same read store that the list checks when it builds topics, and flags the
// shared Post object so a later layout keeps the grey colour.
void PindaoHomeNewsCell::lockedByPost()
{
    if (!post)
        return;
    if (post->postId)
        PostLockedSQL().insertPostId(*post->postId);
    post->isLocked = true;
    postTitleLabel->setTextColor(kRead);
}
