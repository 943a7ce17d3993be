/*
 * Builds and lays out one topic row of list style 1. `create` makes the cell and calls
 * `initSubviews` once, and each `layoutSubviews` then fills every view from `post` and places it.
 * The row height comes from the static `getCellHeightByPost`, which measures the title with the
 * same font and width as the layout, so height and layout agree. Selecting the row marks the topic
 * read, and `postTitleColorByLocked` greys its title.
 */
#include "home/QNSarvoPostCell.h"

#include <cairo.h>

#include "core/ApiUrl.h"
#include "core/QNNumberUtil.h"
#include "core/YTLocalizable.h"
#include "home/QNPostListButton.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"

namespace {

// Both the row height and the title frame measure with this font, so the two stay the same height.
std::shared_ptr<pf::Font> sarvoTitleFont() { return pf::Font::fontWithName("HelveticaNeue-Bold", 18); }

// A 2 x 2 image of one grey, stretchable at its middle pixel so it fills any frame; 239 is used
// for the top gap and 219 for the bottom hairline.
pf::ImagePtr band(int grey) { return pf::Image::withColor(pf::Color::rgb255(grey, grey, grey), {2, 2})->stretchable(1, 1); }

// What a thumbnail shows until its picture arrives: its 90 x 90 square tiled with the bundle
// picture, not the picture stretched over it.
pf::ImagePtr thumbnailPlaceholder()
{
    auto tile = pf::Image::named("default_bg.png");
    // With no bundle picture there is no placeholder.
    if (!tile)
        return nullptr;
    // The picture is drawn at the tile's own scale, so its pixels line up with the tile's pixels.
    return pf::Image::render({90, 90}, tile->scale(), [&tile](cairo_t* cr) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile->surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t matrix;
        // The pattern matrix maps drawing space to tile pixels, so scaling by the tile's scale
        // keeps each tile at its size in points: a 2x tile of 40 pixels repeats every 20 points.
        cairo_matrix_init_scale(&matrix, tile->scale(), tile->scale());
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        // cairo_set_source holds its own reference, so the pattern can be released before the
        // render ends.
        cairo_pattern_destroy(pattern);
    });
}

// A small count button: a 12-point title in `color`, and it takes no touches itself.
std::shared_ptr<QNPostListButton> countButton(const pf::Color& color)
{
    auto button = QNPostListButton::create();
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    button->setTitleColor(color, pf::ControlState::Normal);
    button->setUserInteractionEnabled(false);
    return button;
}

}  // namespace

// Construction and `initSubviews` happen together here, so every subview exists before a topic is
// set or laid out.
std::shared_ptr<QNSarvoPostCell> QNSarvoPostCell::create(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<QNSarvoPostCell>(new QNSarvoPostCell(style, reuseIdentifier));
    cell->initSubviews();
    return cell;
}

void QNSarvoPostCell::initSubviews()
{
    setBackgroundColor(pf::Color::white());
    tagImgView = pf::ImageView::create();
    headBtn = pf::Button::create();
    headBtn->setCornerRadius(16);
    headBtn->setClipsToBounds(true);
    nameLab = pf::Label::create();
    nameLab->setFont(pf::Font::systemFontOfSize(14));
    nameLab->setTextColor(pf::Color::rgb255(42, 42, 45));
    timeLab = pf::Label::create();
    timeLab->setFont(pf::Font::systemFontOfSize(12));
    timeLab->setTextColor(pf::Color::rgb255(168, 168, 171));
    browseBtn = countButton(pf::Color::rgb255(168, 168, 169));
    postTitleLab = pf::Label::create();
    // The bold 18 only measures the title; the label keeps its own font.
    postTitleLab->setNumberOfLines(0);
    praiseBtn = countButton(pf::Color::rgb255(122, 129, 134));
    replyBtn = countButton(pf::Color::rgb255(122, 129, 134));
    lineImgView = pf::ImageView::create();
    lineImgView->setImage(band(239));
    bottomLineImgView = pf::ImageView::create();
    bottomLineImgView->setImage(band(219));
    // Views added later draw above earlier ones, so the bottom hairline is on top.
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{lineImgView, tagImgView, headBtn, nameLab, timeLab, browseBtn,
                                                          postTitleLab, praiseBtn, replyBtn, bottomLineImgView})
        contentView()->addSubview(view);
}

double QNSarvoPostCell::getPostTitleHeightByPost(const Post& post)
{
    // Screen width less 20 matches the title frame, which is 10 in from each side.
    return titleHeight(post, sarvoTitleFont(), pf::kScreenWidth - 20);
}

double QNSarvoPostCell::getCellHeightByPost(const Post& post)
{
    // The fixed parts add up to 122. Example: a title 44 high gives 166, or 256 with a picture.
    const double t = getPostTitleHeightByPost(post) + 64 + 12 + 8 + 16 + 12 + 10;
    // A null or empty picture list adds no thumbnail row; one to any number of pictures adds a
    // single 90-point row.
    return post.imageList && !post.imageList->empty() ? t + 90 : t;
}

void QNSarvoPostCell::layoutSubviews()
{
    QNPostListCell::layoutSubviews();
    // Without a topic the views keep whatever they showed last.
    if (!post)
        return;
    const Post& p = *post;
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const double T = getPostTitleHeightByPost(p);

    tagImgView->setFrame({0, 10, 18, 18});
    tagImgView->setImage(flagBadge(p.flag));
    headBtn->setFrame({10, 20, 32, 32});
    // The avatar loads from the user's image id, and "nm.png" shows until it arrives.
    pf::setBackgroundImageWithURL(*headBtn, ApiUrl::getImageUrlStrFromID(p.userImageId, 64), pf::ControlState::Normal,
                                  pf::Image::named("nm.png"));
    const double nameHeight = nameLab->font()->lineHeight();
    nameLab->setFrame({52, 20, 120, nameHeight});
    nameLab->setText(p.userName.value_or(""));
    // The time line sits one name line plus 1 point below the name's top.
    timeLab->setFrame({52, nameHeight + 21, 200, timeLab->font()->lineHeight()});
    timeLab->setText(p.createTime.value_or("") + "   " + p.pindaoName.value_or(""));
    browseBtn->setFrame({W - 100, 20, 90, 16});
    browseBtn->setTitle(QNNumberUtil::shortStringByInteger(p.readNum), pf::ControlState::Normal);
    browseBtn->setImage(pf::Image::named("browse_post.png"), pf::ControlState::Normal);
    postTitleLab->setFrame({10, 64, W - 20, T});
    postTitleLab->setText(trimmedTitle(p));

    // Every thumbnail is taken off first and only the current topic's are put back, so a reused
    // cell shows none left over from a topic with more pictures.
    for (const auto& img : imgs)
        img->removeFromSuperview();
    // At most three thumbnails; further pictures are not shown.
    const std::size_t shown = p.imageList ? std::min<std::size_t>(3, p.imageList->size()) : 0;
    for (std::size_t i = 0; i < shown; ++i) {
        if (imgs.size() <= i) {
            auto img = pf::ImageView::create();
            img->setContentMode(pf::ContentMode::ScaleAspectFill);
            img->setClipsToBounds(true);
            img->setUserInteractionEnabled(false);
            imgs.push_back(img);
        }
        const auto& img = imgs[i];
        // Thumbnails sit at x = 10, 103 and 196 with 3-point gaps, 12 points below the title.
        img->setFrame({10 + 93.0 * double(i), T + 76, 90, 90});
        // Each picture list entry is read as an integer id; a new tiled placeholder is rendered
        // for every thumbnail on every layout.
        img->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json((*p.imageList)[i])), 180),
                             thumbnailPlaceholder());
        contentView()->addSubview(img);
    }

    replyBtn->setTitle(QNNumberUtil::shortStringByInteger(p.replyNum), pf::ControlState::Normal);
    replyBtn->setImage(pf::Image::named("reply_post.png"), pf::ControlState::Normal);
    const double t = replyBtn->buttonTitleWidth();
    // The reply count is right-aligned 10 from the edge, 26 wider than its title to leave room for
    // the icon. Example: a title 20 wide on a 375-wide row gives x = 329, width 46.
    replyBtn->setFrame({W - (t + 26) - 10, H - 28, t + 26, 16});
    const std::string likes = QNNumberUtil::shortStringByInteger(p.zan);
    // A count that shortens to "0" shows the word instead.
    praiseBtn->setTitle(likes == "0" ? YTLocalizable::alone("赞") : likes, pf::ControlState::Normal);
    praiseBtn->setImage(pf::Image::named("praise_post.png"), pf::ControlState::Normal);
    praiseBtn->setImageEdgeInsets({-2, -5, 2, 5});
    const double pw = praiseBtn->buttonTitleWidth();
    // The like count is placed 11 points left of the reply count, so it must be laid out after it.
    praiseBtn->setFrame({replyBtn->frame().origin.x - 11 - (pw + 26), H - 28, pw + 26, 16});

    lineImgView->setFrame({0, 0, W, 10});
    bottomLineImgView->setFrame({0, H - 0.5, W, 0.5});
    // Run last, after the title text is set.
    postTitleColorByLocked();
}

void QNSarvoPostCell::postTitleColorByLocked()
{
    // Without a topic the title takes the unread colour.
    postTitleLab->setTextColor(post && post->isLocked ? readTitleColor() : pf::Color::rgb255(42, 49, 55));
}

void QNSarvoPostCell::setSelected(bool selected, bool animated)
{
    QNPostListCell::setSelected(selected, animated);
    // Only selecting marks the topic read; deselecting leaves the mark.
    if (selected && post)
        lockedByPost(*post);
}
