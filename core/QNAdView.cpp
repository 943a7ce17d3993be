/*
 * Builds the advert view: a full-size button holding the picture, with a half-transparent skip
 * button over its top right corner. The buttons reach the view through weak captures and report to
 * the weak delegate; layoutSubviews places the three subviews and loads the picture only when its
 * address changes.
 */
#include "core/QNAdView.h"

#include "core/ApiUrl.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<QNAdView> QNAdView::create(const pf::Rect& frame)
{
    // Subviews are added only after the view is owned by a shared pointer, since initSubviews
    // takes a weak pointer from shared().
    std::shared_ptr<QNAdView> view(new QNAdView(frame));
    view->initSubviews();
    return view;
}

void QNAdView::initSubviews()
{
    // Weak captures keep the buttons' handlers from holding the view alive through its own
    // subviews.
    std::weak_ptr<QNAdView> weak = std::static_pointer_cast<QNAdView>(shared());

    auto imageBtn = pf::Button::create();
    imageBtn->setUserInteractionEnabled(true);
    imageBtn->adjustsImageWhenHighlighted = false;
    imageBtn->addTarget(
        [weak](pf::Control&) {
            if (auto self = weak.lock())
                self->intoBtnClick();
        },
        pf::ControlEvent::TouchUpInside);
    addSubview(imageBtn);
    imageBtn_ = imageBtn;

    auto imageIv = pf::ImageView::create();
    imageIv->setContentMode(pf::ContentMode::ScaleAspectFill);
    imageIv->setClipsToBounds(true);
    imageBtn->addSubview(imageIv);
    imageIv_ = imageIv;

    auto ignoreBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    ignoreBtn->setBackgroundColor(pf::Color::black());
    ignoreBtn->setAlpha(0.5);
    ignoreBtn->setTitle(YTLocalizable::localized("跳过"), pf::ControlState::Normal);
    ignoreBtn->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    ignoreBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(13));
    ignoreBtn->addTarget(
        [weak](pf::Control&) {
            if (auto self = weak.lock())
                self->ignoreBtnClick();
        },
        pf::ControlEvent::TouchUpInside);
    imageBtn->addSubview(ignoreBtn);
    ignoreBtn_ = ignoreBtn;
}

void QNAdView::layoutSubviews()
{
    auto imageBtn = imageBtn_.lock();
    auto imageIv = imageIv_.lock();
    auto ignoreBtn = ignoreBtn_.lock();
    // Before initSubviews, or once a subview is gone, layout does nothing.
    if (!imageBtn || !imageIv || !ignoreBtn)
        return;
    imageBtn->setFrame(bounds());
    imageIv->setFrame(imageBtn->bounds());
    // The skip button is 50 by 30 points, 28 down from the top, flush with the right edge: in a
    // 375-wide view its x is 325.
    ignoreBtn->setFrame({imageBtn->bounds().width() - 50, 28, 50, 30});
    // Asked on every layout pass; the loader's caches answer repeats at once.
    std::string url = ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(imageId)), 1000);
    // An unchanged imageId gives the same address, so no new load is started.
    if (url != requestedUrl_) {
        requestedUrl_ = url;
        imageIv->setImageWithURL(url);
    }
}

void QNAdView::intoBtnClick()
{
    if (auto d = delegate.lock())
        d->adViewClickedAd(*this);
}

void QNAdView::ignoreBtnClick()
{
    if (auto d = delegate.lock())
        d->adViewIgnore(*this);
}
