#include "writing/QNWaitUploadImageView.h"

#include <algorithm>

#include "core/UploadImage.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

std::shared_ptr<QNWaitUploadImageView> QNWaitUploadImageView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<QNWaitUploadImageView>(new QNWaitUploadImageView(frame));
    view->setUp();
    return view;
}

QNWaitUploadImageView::QNWaitUploadImageView(const pf::Rect& frame) : pf::View(frame) {}

void QNWaitUploadImageView::setUp()
{
    addPhoto = pf::Button::create();
    addPhoto->setImage(pf::Image::named("添加图片_发帖.png"), pf::ControlState::Normal);
    addPhoto->setImage(pf::Image::named("添加图片_发帖_h.png"), pf::ControlState::Highlighted);
    addPhoto->setImageEdgeInsets({15, 0, 0, 15});
    addPhoto->addTarget(pf::weakBind(self<QNWaitUploadImageView>(), &QNWaitUploadImageView::clickedAddPhotoBtn),
                        pf::ControlEvent::TouchUpInside);
    reorderImageBtns();
}

void QNWaitUploadImageView::reorderImageBtns()
{
    const double W = frame().width();
    // Four columns from x 10 to the right edge; the sums are kept in single precision so the
    // cells fall on the same points whatever the width.
    const float gap = static_cast<float>((W - 10 - 300) / 3.0);
    const float step = gap + 75.0f;
    auto place = [&](const std::shared_ptr<pf::Button>& cell, int i) {
        cell->setFrame({(i % 4) * static_cast<double>(step) + 10, (i / 4) * static_cast<double>(step), kCellSide,
                        kCellSide});
        addSubview(cell);
    };
    int i = 0;
    for (const auto& image : imageList)
        if (image->imageBtn)
            place(image->imageBtn, i++);
    const int n = static_cast<int>(imageList.size());
    place(addPhoto, n);
    contentSize = {W, addPhoto->frame().y() + kCellSide + 15};
}

void QNWaitUploadImageView::addImageOnView(const std::shared_ptr<WaitUploadImage>& image)
{
    if (!image || static_cast<int>(imageList.size()) >= kMaxImages || !image->fullImage)
        return;
    auto cell = pf::Button::create({0, 0, kCellSide, kCellSide});
    // The thumbnail fills the 60-point square the insets leave, whatever size it came in.
    cell->setImage(image->smallImage ? image->smallImage->resized({60, 60}) : nullptr, pf::ControlState::Normal);
    cell->setImageEdgeInsets({15, 0, 0, 15});
    image->imageBtn = cell;
    imageList.push_back(image);

    auto spinner = pf::ActivityIndicatorView::create(pf::ActivityIndicatorViewStyle::WhiteLarge);
    spinner->setFrame({0, 15, 60, 60});
    spinner->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    spinner->setTag(kSpinnerTag);
    cell->addSubview(spinner);

    // Covers the picture once its upload failed; a tap on it tries again.
    auto failed = pf::Button::create({0, 15, 60, 60});
    failed->setImage(pf::Image::named("瀑布流_发帖_上传失败.png"), pf::ControlState::Normal);
    failed->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    failed->setTag(kFailedMarkTag);
    failed->setHidden(true);
    failed->addTarget(
        [weakView = weakSelf<QNWaitUploadImageView>(), weakImage = std::weak_ptr<WaitUploadImage>(image)](pf::Control&) {
            auto view = weakView.lock();
            auto picture = weakImage.lock();
            if (view && picture)
                view->retryUpload(picture);
        },
        pf::ControlEvent::TouchUpInside);
    cell->addSubview(failed);

    auto del = pf::Button::create({45, 0, 30, 30});
    del->setImage(pf::Image::named("瀑布流_发帖_删除图片.png"), pf::ControlState::Normal);
    del->addTarget(pf::weakBind(self<QNWaitUploadImageView>(),
                                [](QNWaitUploadImageView& grid, pf::Control& sender) {
                                    grid.clickedDelBtn(static_cast<pf::Button&>(sender));
                                }),
                   pf::ControlEvent::TouchUpInside);
    cell->addSubview(del);

    startUpload(image);
    reorderImageBtns();
}

void QNWaitUploadImageView::startUpload(const std::shared_ptr<WaitUploadImage>& image)
{
    const int attempt = ++image->uploadAttempt;
    image->isUploadFailed = false;
    showState(*image);
    std::weak_ptr<WaitUploadImage> weakImage = image;
    UploadImage::uploadWithImage(
        image->fullImage, [weakView = weakSelf<QNWaitUploadImageView>(), weakImage, attempt](
                              const std::optional<std::string>& tag, const std::optional<NetError>&) {
            auto view = weakView.lock();
            auto picture = weakImage.lock();
            if (view && picture)
                view->finishUpload(picture, attempt, tag);
        });
    pf::dispatchAfter(kUploadTimeoutSeconds, self<QNWaitUploadImageView>(),
                      [weakImage, attempt](QNWaitUploadImageView& view) {
                          if (auto picture = weakImage.lock())
                              if (picture->uploadAttempt == attempt && !picture->isUploadSuccess) {
                                  pf::Log::info("picture upload timed out");
                                  view.finishUpload(picture, attempt, std::nullopt);
                              }
                      });
}

void QNWaitUploadImageView::finishUpload(const std::shared_ptr<WaitUploadImage>& image, int attempt,
                                         const std::optional<std::string>& tag)
{
    // An answer to an upload that was timed out and started again, or that already ended.
    if (attempt != image->uploadAttempt || image->isUploadSuccess || image->isUploadFailed)
        return;
    if (tag) {
        image->imageId = tag;
        image->isUploadSuccess = true;
    } else {
        image->isUploadFailed = true;
    }
    showState(*image);
}

void QNWaitUploadImageView::retryUpload(const std::shared_ptr<WaitUploadImage>& image)
{
    if (!image || image->isUploadSuccess || !image->isUploadFailed)
        return;
    if (std::find(imageList.begin(), imageList.end(), image) == imageList.end())
        return;
    startUpload(image);
}

void QNWaitUploadImageView::showState(const WaitUploadImage& image)
{
    if (!image.imageBtn)
        return;
    for (const auto& sub : image.imageBtn->subviews()) {
        if (sub->tag() == kSpinnerTag) {
            auto spinner = std::static_pointer_cast<pf::ActivityIndicatorView>(sub);
            if (image.isUploadSuccess || image.isUploadFailed)
                spinner->stopAnimating();
            else
                spinner->startAnimating();
        } else if (sub->tag() == kFailedMarkTag) {
            sub->setHidden(!image.isUploadFailed);
        }
    }
}

void QNWaitUploadImageView::clickedAddPhotoBtn()
{
    if (auto d = delegate.lock())
        d->waitUploadImageviewDidClickedAddPhotoBtn();
}

void QNWaitUploadImageView::clickedDelBtn(pf::Button& deleteButton)
{
    auto cell = deleteButton.superview();
    if (!cell)
        return;
    cell->removeFromSuperview();
    imageList.erase(std::remove_if(imageList.begin(), imageList.end(),
                                   [&](const auto& image) { return image->imageBtn == cell; }),
                    imageList.end());
    reorderImageBtns();
    if (auto d = delegate.lock())
        d->waitUploadImageviewDidRemovedPhotoBtn();
}
