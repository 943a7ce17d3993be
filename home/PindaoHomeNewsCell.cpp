/*
 * Draws one topic row from a Post. Layout reads the post's user name, counts, time, flag and
 * images, and places the title with up to three pictures. The static height methods give the
 * height the list must reserve for that same post. Setting a post requests layout, where the
 * previous pictures are removed and new ones made. Selecting a row marks its topic locked, which
 * switches the title colour.
 */
#include "home/PindaoHomeNewsCell.h"

#include "core/ApiUrl.h"
#include "core/QNNumberUtil.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// One font serves both drawing and measuring, so the heights computed here match the label.
std::shared_ptr<pf::Font> titleFont() { return pf::Font::systemFontOfSize(18); }

}  // namespace

std::shared_ptr<PindaoHomeNewsCell> PindaoHomeNewsCell::create(pf::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<PindaoHomeNewsCell>(new PindaoHomeNewsCell(style, reuseIdentifier));
    cell->initSubviews();
    return cell;
}

void PindaoHomeNewsCell::setPost(const std::shared_ptr<Post>& value)
{
    QNPostListCell::setPost(value);
    dataSource = value;
    // A reused cell of the same size lays out again, so the last topic's pictures go.
    setNeedsLayout();
}

void PindaoHomeNewsCell::setDataSource(const std::shared_ptr<Post>& value) { setPost(value); }

void PindaoHomeNewsCell::initSubviews()
{
    setBackgroundColor(pf::Color::white());
    postFlagIv = pf::ImageView::create({0, 0, 18, 18});
    postTitleLabel = pf::Label::create();
    postTitleLabel->setFont(titleFont());
    postTitleLabel->setTextColor(pf::Color::black());
    postTitleLabel->setNumberOfLines(2);
    userNameLabel = pf::Label::create();
    userNameLabel->setFont(pf::Font::systemFontOfSize(12));
    userNameLabel->setTextColor(pf::Color::lightGray());
    userNameLabel->setNumberOfLines(1);
    userNameLabel->setBackgroundColor(pf::Color::clear());
    postInfoLabel = pf::Label::create();
    postInfoLabel->setFont(pf::Font::systemFontOfSize(12));
    postInfoLabel->setTextColor(pf::Color::lightGray());
    postInfoLabel->setNumberOfLines(1);
    postInfoLabel->setTextAlignment(pf::TextAlignment::Right);
    managerBtn = pf::Button::create();
    for (unsigned state : {pf::ControlState::Normal, pf::ControlState::Highlighted})
        managerBtn->setImage(pf::Image::named("更多操作_评论_查看话题.png"), state);
    managerBtn->setImageEdgeInsets({3, 3, 0, 0});
    lineImgView = pf::ImageView::create();
    lineImgView->setBackgroundColor(pf::Color::rgb255(200, 199, 204));
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{
             postTitleLabel, userNameLabel, postInfoLabel, managerBtn, lineImgView, postFlagIv})
        contentView()->addSubview(view);
}

double PindaoHomeNewsCell::getPostTitleHeightByPost(const Post& post)
{
    // Leaves a 10-point margin on each side of the row.
    return titleHeight(post, titleFont(), pf::kScreenWidth - 20);
}

double PindaoHomeNewsCell::getPostTitleHeightWithOneImageByPost(const Post& post)
{
    // The width beside a picture: a 10 left margin, the 98-wide picture and two 10 gaps.
    return titleHeight(post, titleFont(), pf::kScreenWidth - 128);
}

double PindaoHomeNewsCell::getCellHeightByPost(const Post& post)
{
    const std::size_t n = post.imageList ? post.imageList->size() : 0;
    if (n == 0)
        return getPostTitleHeightByPost(post) + 48;
    if (n < 3)
        return 123;
    return getPostTitleHeightByPost(post) + 133;
}

void PindaoHomeNewsCell::layoutSubviews()
{
    QNPostListCell::layoutSubviews();
    if (!post)
        return;
    const Post& p = *post;
    const double W = pf::kScreenWidth;
    const double w = bounds().size.width;
    const double H = bounds().size.height;
    // A flag with no image name gives a null image for the badge.
    postFlagIv->setImage(flagBadge(p.flag));
    postTitleColorByLocked();
    userNameLabel->setText(p.userName.value_or(""));
    userNameLabel->setFrame({10, H - 23, 80, 13});
    // The number after the first word is the like count, so it is labelled as likes.
    postInfoLabel->setText(YTLocalizable::localized("赞") + QNNumberUtil::shortStringByInteger(p.zan) + "  " +
                           YTLocalizable::localized("评论") + QNNumberUtil::shortStringByInteger(p.replyNum) + "  " +
                           p.createTime.value_or(""));
    const double right = userNameLabel->frame().maxX();
    // userNameLabel ends at x 90, so the info starts at 100. In a 375-wide row it is 245 wide,
    // leaving 30 at the right for the menu button.
    postInfoLabel->setFrame({right + 10, H - 23, w - right - 10 - 30, 13});
    // Placed from the screen width, not the cell bounds, as a 40×40 square in the bottom right
    // corner.
    managerBtn->setFrame({W - 40, H - 40, 40, 40});
    lineImgView->setFrame({0, H - 0.5, w, 0.5});
    displayPostTitleAndPostImageByPost(p);
    postTitleColorByLocked();
}

void PindaoHomeNewsCell::displayPostTitleAndPostImageByPost(const Post& p)
{
    const double W = pf::kScreenWidth;
    // Pictures are rebuilt on every layout, so the previous ones are taken off first.
    for (const auto& old : postImages)
        old->removeFromSuperview();
    postImages.clear();
    postTitleLabel->setText(trimmedTitle(p));
    const std::vector<std::string> none;
    const std::vector<std::string>& ids = p.imageList ? *p.imageList : none;
    auto picture = [&](const std::string& id, const pf::Rect& frame) {
        auto view = pf::ImageView::create(frame);
        view->setContentMode(pf::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        view->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(id)), 196),
                              pf::Image::named("default_bg.png"));
        // Inserted below the flag badge so the badge stays drawn above the pictures.
        contentView()->insertSubviewBelow(view, postFlagIv);
        postImages.push_back(view);
    };
    if (ids.size() >= 3) {
        const double h = getPostTitleHeightByPost(p);
        postTitleLabel->setFrame({10, 10, W - 20, h});
        for (std::size_t i = 0; i < 3; ++i)
            picture(ids[i], {10 + double(i) * ((W - 20 - 294) / 2 + 98), 10 + h + 10, 98, 75});
    } else if (!ids.empty()) {
        postTitleLabel->setFrame({10, 10, W - 128, getPostTitleHeightWithOneImageByPost(p)});
        // The picture sits 10 right of the title, at W − 108, and ends 10 from the right edge.
        picture(ids[0], {10 + (W - 128) + 10, 10, 98, 75});
    } else {
        postTitleLabel->setFrame({10, 10, W - 20, getPostTitleHeightByPost(p)});
    }
}

void PindaoHomeNewsCell::postTitleColorByLocked()
{
    // Locked topics use readTitleColor; all others are black.
    postTitleLabel->setTextColor(post && post->isLocked ? readTitleColor() : pf::Color::black());
}

void PindaoHomeNewsCell::setSelected(bool selected, bool animated)
{
    QNPostListCell::setSelected(selected, animated);
    // Only a selection with a post marks the topic; deselecting changes nothing.
    if (selected && post)
        lockedByPost(*post);
}
