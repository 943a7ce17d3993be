/*
 * Builds and lays out one photo-wall tile. create constructs the cell and then runs setUp, which
 * makes the subviews once and wires a tap and a long press to the weak delegate. layoutSubviews
 * places every subview from the cell's current bounds and, only when post is set, fills them from
 * it. Frames are recomputed on each layout, so the tile follows whatever height the layout hands
 * it.
 */
#include "home/WaterfallPostCell.h"

#include <cmath>

#include "core/ApiUrl.h"
#include "core/Post.h"
#include "core/QNNumberUtil.h"
#include "platform/graphics/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<WaterfallPostCell> WaterfallPostCell::create(const pf::Rect& frame)
{
    // The cell is owned by this shared_ptr before setUp runs, so the weak reference that setUp
    // captures for the gesture handlers refers to this owner.
    auto cell = std::shared_ptr<WaterfallPostCell>(new WaterfallPostCell(frame));
    cell->setUp();
    return cell;
}

WaterfallPostCell::WaterfallPostCell(const pf::Rect& frame) : pf::CollectionViewCell(frame) {}

void WaterfallPostCell::setUp()
{
    setBackgroundColor(pf::Color::rgb255(236, 239, 242));

    timeLabel = pf::Label::create();
    timeLabel->setFont(pf::Font::systemFontOfSize(10));
    timeLabel->setTextColor(pf::Color::rgb255(171, 173, 177));
    addSubview(timeLabel);

    bgView = pf::ImageView::create();
    bgView->setBackgroundColor(pf::Color::white());
    bgView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    bgView->setCornerRadius(4);
    bgView->setBorderWidth(0.5);
    bgView->setBorderColor(pf::Color::rgb255(181, 181, 182));
    bgView->setClipsToBounds(true);
    addSubview(bgView);

    imageView = pf::ImageView::create();
    // The picture is a child of the card, so its frame is in the card's coordinates and the card's
    // clipping trims it to the rounded corners.
    bgView->addSubview(imageView);

    head = pf::ImageView::create();
    head->setCornerRadius(8);
    head->setClipsToBounds(true);
    addSubview(head);

    nameLabel = pf::Label::create();
    nameLabel->setTextColor(pf::Color::black());
    nameLabel->setFont(pf::Font::systemFontOfSize(10));
    addSubview(nameLabel);

    praiseBg = pf::ImageView::create();
    addSubview(praiseBg);
    praiseNumLab = pf::Label::create();
    praiseNumLab->setFont(pf::Font::systemFontOfSize(10));
    praiseNumLab->setTextColor(pf::Color::white());
    praiseNumLab->setTextAlignment(pf::TextAlignment::Center);
    praiseNumLab->setCornerRadius(2);
    praiseNumLab->setClipsToBounds(true);
    praiseNumLab->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    praiseBg->addSubview(praiseNumLab);
    // praiseBg is only a holder: the count label sits on top and this small image sits under it;
    // both get their frames in layoutSubviews.
    praiseTriIv = pf::ImageView::create(pf::Image::named("瀑布流_浏览图-小尾巴.png"));
    praiseTriIv->setContentMode(pf::ContentMode::ScaleAspectFit);
    praiseBg->addSubview(praiseTriIv);

    // Both touches go to the delegate, when there is one.
    auto tell = [weak = weakSelf<WaterfallPostCell>()](void (WaterfallPostCellDelegate::*message)(WaterfallPostCell&)) {
        // The handler holds the cell only weakly, so the recognizer attached to the cell does not
        // keep it alive; a cell already gone or a delegate already released turns the touch into a
        // no-op.
        return [weak, message](pf::GestureRecognizer&) {
            auto cell = weak.lock();
            if (auto d = cell ? cell->delegate.lock() : nullptr)
                (d.get()->*message)(*cell);
        };
    };
    addGestureRecognizer(pf::LongPressGestureRecognizer::create(tell(&WaterfallPostCellDelegate::collectionViewWaterfallCellDidLongPressed)));
    addGestureRecognizer(pf::TapGestureRecognizer::create(tell(&WaterfallPostCellDelegate::collectionViewWaterfallCellDidClicked)));
}

void WaterfallPostCell::layoutSubviews()
{
    pf::CollectionViewCell::layoutSubviews();
    // The time takes the top 20 points and the card the rest. For example, a 150×245 tile gives a
    // 150×225 card, a 150×200 picture, the avatar at y 224 and the name strip from y 220.
    const double W = bounds().width();
    const double H = bounds().height();

    timeLabel->setFrame({0, 0, W, 20});
    bgView->setFrame({0, 20, W, H - 20});
    // Reads the card's bounds just set above, so the card must be placed before the picture.
    imageView->setFrame({0, 0, bgView->bounds().width(), bgView->bounds().height() - 25});
    head->setFrame({5, H - 21, 16, 16});
    nameLabel->setFrame({28, H - 25, W - 33, 25});
    // With no post only the frames are placed; texts and images are left as they are.
    if (!post)
        return;

    timeLabel->setText(post->createTime.value_or(""));
    std::int64_t firstId = 0;
    // The first image id in the list, or 0 when the list is missing or empty.
    if (post->imageList && !post->imageList->empty())
        firstId = pf::json::intValue(pf::Json(post->imageList->front()));
    // The picture is requested at twice its point width: a 150-point picture asks for 300.
    const long pictureWidth = static_cast<long>(imageView->bounds().width() * 2);
    imageView->setImageWithURL(ApiUrl::getImageUrlStrFromID(firstId, pictureWidth), pf::Image::named("default_bg.png"));
    head->setImageWithURL(ApiUrl::getImageUrlStrFromID(post->userImageId, 32), pf::Image::named("nm.png"));
    nameLabel->setText(post->title.value_or(""));

    const std::string count = QNNumberUtil::shortStringByInteger(post->readNum);
    praiseNumLab->setText(count);
    const double t = praiseNumLab->sizeThatFits({100, 1000}).width;
    // The badge is the text width plus 10, but never under 20: a text 18 wide gives 28, one 6 wide
    // gives 20. It sits 6 from the right edge at y 29, with a 16-high label over a 3-high tail.
    const double S = t + 10 > 20 ? t + 10 : 20;
    praiseBg->setFrame({W - S - 6, 29, S, 19});
    praiseNumLab->setFrame({0, 0, S, 16});
    praiseTriIv->setFrame({0, 16, S, 3});
}
