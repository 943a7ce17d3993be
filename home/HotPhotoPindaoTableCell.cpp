/*
 * Draws a picture-list row. build makes the strip, title and counts labels once, and setDataSource
 * stores the topic and asks for a layout. layoutSubviews then fills the labels, places them from
 * the bounds and rebuilds the picture views through showPostImageByPost, so the pictures follow
 * the cell's current width.
 */
#include "home/HotPhotoPindaoTableCell.h"

#include "core/ApiUrl.h"
#include "core/QNNumberUtil.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<HotPhotoPindaoTableCell> HotPhotoPindaoTableCell::create(pf::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<HotPhotoPindaoTableCell>(new HotPhotoPindaoTableCell(style, reuseIdentifier));
    cell->build();
    return cell;
}

void HotPhotoPindaoTableCell::build()
{
    postTitleBg = pf::ImageView::create();
    postTitleBg->setBackgroundColor(pf::Color::rgb255(235, 239, 242));
    postTitleLabel = pf::Label::create();
    postTitleLabel->setFont(pf::Font::fontWithName("HelveticaNeue-Bold", 14));
    postTitleLabel->setTextColor(pf::Color::rgb255(50, 55, 62));
    postTitleLabel->setNumberOfLines(1);
    postInfo = pf::Label::create();
    postInfo->setFont(pf::Font::systemFontOfSize(12));
    postInfo->setTextColor(pf::Color::rgb255(171, 173, 177));
    postInfo->setNumberOfLines(1);
    postInfo->setTextAlignment(pf::TextAlignment::Right);
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{postTitleBg, postTitleLabel, postInfo})
        contentView()->addSubview(view);
}

void HotPhotoPindaoTableCell::setDataSource(const std::shared_ptr<Post>& post)
{
    dataSource = post;
    setNeedsLayout();
}

void HotPhotoPindaoTableCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // A cell with no topic keeps whatever its labels last showed.
    if (!dataSource)
        return;
    const Post& p = *dataSource;
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    postTitleLabel->setText(p.title.value_or(""));
    // Frames hang from the bottom edge: at the 198 row height the strip spans 160 to 190 and the
    // title starts at 168, just under the 160-high pictures.
    postTitleLabel->setFrame({5, H - 30, W - 108, 15});
    postTitleBg->setFrame({0, H - 38, W, 30});
    postInfo->setText(YTLocalizable::localized("赞") + QNNumberUtil::shortStringByInteger(p.zan) + "  " +
                      YTLocalizable::localized("评论") + QNNumberUtil::shortStringByInteger(p.replyNum));
    // The counts take 95 points ending 8 from the right edge; the title ends at W - 103, exactly
    // where the counts begin.
    postInfo->setFrame({W - 103, H - 28, 95, 13});
    showPostImageByPost(p);
}

void HotPhotoPindaoTableCell::showPostImageByPost(const Post& post)
{
    // Old picture views are removed on every call, so repeated layouts and cell reuse never stack
    // pictures.
    for (const auto& old : postImages)
        old->removeFromSuperview();
    postImages.clear();
    const std::size_t n = post.imageList ? post.imageList->size() : 0;
    if (n == 0)
        return;
    const double W = bounds().size.width;
    auto picture = [&](const std::string& id, const pf::Rect& frame, long width) {
        auto view = pf::ImageView::create(frame);
        view->setContentMode(pf::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        // Each id text is wrapped in a JSON value and read as an integer to build the address; the
        // default background shows until the picture loads.
        view->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(id)), width),
                              pf::Image::named("default_bg.png"));
        contentView()->addSubview(view);
        postImages.push_back(view);
    };
    if (n == 1) {
        picture(post.imageList->front(), {0, 0, W, 160}, long(W));
        return;
    }
    // Two pictures split the width with a 2-point gap: for W = 320, w = 159 and the second starts
    // at 161. Pictures past the second are not shown, and each is requested at twice its width.
    const double w = (W + 2) / 2 - 2;
    picture((*post.imageList)[0], {0, 0, w, 160}, long(w * 2));
    picture((*post.imageList)[1], {(W + 2) / 2, 0, w, 160}, long(w * 2));
}
