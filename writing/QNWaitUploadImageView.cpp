/*
 * Builds and runs a composer's picture grid. Each added picture becomes a button cell that holds a
 * spinner, a hidden failed mark and a delete button, and its upload starts at once.
 * reorderImageBtns lays out the cells in imageList order, puts the add cell next, and derives
 * contentSize from that layout. Every upload attempt carries a counter, and finishUpload drops
 * answers from older attempts, from pictures already settled and from pictures already removed.
 * Taps on add and delete are reported to the weakly held delegate.
 */
#include "writing/QNWaitUploadImageView.h"

#include <algorithm>

#include "core/UploadImage.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {
// With these insets the picture fills the 60×60 lower-left part of a cell. The top-right corner
// stays free for the delete button at (45, 0).
constexpr double kCell = 75;
const pf::EdgeInsets kPictureInsets{15, 0, 0, 15};
}  // namespace

std::shared_ptr<QNWaitUploadImageView> QNWaitUploadImageView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<QNWaitUploadImageView>(new QNWaitUploadImageView(frame));
    view->build();
    return view;
}

QNWaitUploadImageView::QNWaitUploadImageView(const pf::Rect& frame)
    : pf::View(frame)
    , imageList(std::make_shared<std::vector<WaitUploadImagePtr>>())
{
}

void QNWaitUploadImageView::build()
{
    addPhoto = pf::Button::create({0, 0, kCell, kCell});
    addPhoto->setImage(pf::Image::named("添加图片_发帖.png"), pf::ControlState::Normal);
    addPhoto->setImage(pf::Image::named("添加图片_发帖_h.png"), pf::ControlState::Highlighted);
    addPhoto->setImageEdgeInsets(kPictureInsets);
    addPhoto->addTarget(pf::weakBind(self<QNWaitUploadImageView>(), &QNWaitUploadImageView::clickedAddPhotoBtn),
                        pf::ControlEvent::TouchUpInside);
    reorderImageBtns();
}

pf::Point QNWaitUploadImageView::cellOrigin(std::size_t index, double width)
{
    // Four columns from x 10 to the right edge; the figures are kept in single precision so
    // the cells land where they always have.
    const float gap = static_cast<float>((width - 10 - 300) / 3.0);
    const float step = gap + static_cast<float>(kCell);
    return {static_cast<double>(index % 4) * step + 10, static_cast<double>(index / 4) * step};
}

void QNWaitUploadImageView::reorderImageBtns()
{
    const double W = frame().size.width;
    std::size_t i = 0;
    for (const auto& image : *imageList) {
        // A record without a cell takes no slot in the layout.
        if (!image->imageBtn)
            continue;
        image->imageBtn->setFrame({cellOrigin(i, W), {kCell, kCell}});
        addSubview(image->imageBtn);
        ++i;
    }
    // The add cell takes the next free slot. With nine pictures that is index 9, at the start of
    // the third row. The content height is that row's y plus 75 plus a 15-point margin.
    const pf::Point add = cellOrigin(i, W);
    addPhoto->setFrame({add, {kCell, kCell}});
    addSubview(addPhoto);
    contentSize = {W, add.y + kCell + 15};
}

void QNWaitUploadImageView::setFrame(const pf::Rect& frame)
{
    const bool widthChanged = frame.size.width != this->frame().size.width;
    pf::View::setFrame(frame);
    // The grid is laid out again only when the width changes. Before build has run there is no add
    // cell to place.
    if (widthChanged && addPhoto)
        reorderImageBtns();
}

void QNWaitUploadImageView::addImageOnView(const WaitUploadImagePtr& image)
{
    // The call is rejected for a null record, a grid already holding nine pictures, or a record
    // with no full image. A missing thumbnail only leaves the cell without a picture.
    if (!image || imageList->size() >= kMaxImages || !image->fullImage)
        return;
    auto cell = pf::Button::create({0, 0, kCell, kCell});
    // The picture fills the square the insets leave (a larger thumbnail is shrunk into it, a
    // smaller one stays as it is), so it never spills out of its place in the grid.
    pf::ImagePtr shown = image->smallImage;
    // A 120×90 thumbnail gives fit = min(60/120, 60/90) = 0.5 and is shown at 60×45.
    const double side = kCell - kPictureInsets.top;
    if (shown && (shown->size().width > side || shown->size().height > side)) {
        const double fit = std::min(side / shown->size().width, side / shown->size().height);
        shown = shown->resized({shown->size().width * fit, shown->size().height * fit});
    }
    cell->setImage(shown, pf::ControlState::Normal);
    cell->setImageEdgeInsets(kPictureInsets);
    image->imageBtn = cell;
    // The record joins the list before its upload starts, so finishUpload can find it there.
    imageList->push_back(image);

    auto spinner = pf::ActivityIndicatorView::create(pf::ActivityIndicatorViewStyle::WhiteLarge);
    // The spinner and the failed mark both cover the picture's 60×60 area below the top inset.
    spinner->setFrame({0, 15, 60, 60});
    spinner->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    spinner->setTag(kSpinnerTag);
    cell->addSubview(spinner);

    // Shown in place of the spinner when the upload failed; a tap sends the picture again.
    auto failed = pf::Button::create({0, 15, 60, 60});
    failed->setTag(kFailedMarkTag);
    failed->setBackgroundColor(pf::Color::rgb255(200, 30, 30, 0.6));
    failed->setTitle(YTLocalizable::localized("重新上传"), pf::ControlState::Normal);
    failed->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    failed->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    failed->setHidden(true);
    failed->addTarget(pf::weakBind(self<QNWaitUploadImageView>(), &QNWaitUploadImageView::retryUpload),
                      pf::ControlEvent::TouchUpInside);
    cell->addSubview(failed);

    auto del = pf::Button::create({45, 0, 30, 30});
    del->setImage(pf::Image::named("瀑布流_发帖_删除图片.png"), pf::ControlState::Normal);
    del->addTarget(pf::weakBind(self<QNWaitUploadImageView>(), &QNWaitUploadImageView::clickedDelBtn),
                   pf::ControlEvent::TouchUpInside);
    cell->addSubview(del);

    startUpload(image);
    reorderImageBtns();
}

void QNWaitUploadImageView::startUpload(const WaitUploadImagePtr& image)
{
    // The counter is bumped first. Answers to earlier attempts then no longer match it and are
    // dropped.
    const std::uint64_t attempt = ++image->uploadAttempt;
    image->isUploadFailed = false;
    if (auto cell = image->imageBtn) {
        if (auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(cell->viewWithTag(kSpinnerTag)))
            spinner->startAnimating();
        if (auto mark = cell->viewWithTag(kFailedMarkTag))
            mark->setHidden(true);
    }
    // The upload's answer keeps the grid and its record until it has marked them. The grid
    // waits for its transfer until it has gone its time limit without a byte moving: a picture
    // still going out on a slow line is not given up.
    UploadImage::uploadWithImage(image->fullImage, kUploadTimeout, [grid = self<QNWaitUploadImageView>(), image,
                                                                    attempt](const std::optional<std::string>& tag,
                                                                             const std::optional<NetError>&) {
        grid->finishUpload(image, attempt, tag);
    });
}

void QNWaitUploadImageView::finishUpload(const WaitUploadImagePtr& image, std::uint64_t attempt,
                                         const std::optional<std::string>& tag)
{
    // Only the newest attempt of a picture still in the grid decides its state.
    if (attempt != image->uploadAttempt || image->isUploadSuccess || image->isUploadFailed)
        return;
    // A picture deleted while uploading keeps its answer from touching the grid.
    if (std::find(imageList->begin(), imageList->end(), image) == imageList->end())
        return;
    auto cell = image->imageBtn;
    if (tag) {
        image->imageId = tag;
        image->isUploadSuccess = true;
    } else {
        // Refused, lost or no answer in time: never sent as a tag of nothing.
        image->isUploadFailed = true;
        pf::Log::warning("picture upload failed");
    }
    if (!cell)
        return;
    // The spinner stops whichever way the upload ended.
    for (const auto& sub : cell->subviews())
        if (sub->tag() == kSpinnerTag)
            if (auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(sub))
                spinner->stopAnimating();
    // The failed mark is visible only after a failure, and it is the only way to retry.
    if (auto mark = cell->viewWithTag(kFailedMarkTag))
        mark->setHidden(!image->isUploadFailed);
}

void QNWaitUploadImageView::retryUpload(pf::Control& sender)
{
    // The tapped mark's superview is the cell, which is mapped back to its record.
    retryIfFailed(recordOfCell(sender.superview().get()));
}

void QNWaitUploadImageView::retryIfFailed(const WaitUploadImagePtr& image)
{
    if (image && image->isUploadFailed)
        startUpload(image);
}

// Finds the record by comparing cell pointers one by one. Returns null once the cell is no longer
// in the list.
WaitUploadImagePtr QNWaitUploadImageView::recordOfCell(const pf::View* cell) const
{
    for (const auto& image : *imageList)
        if (image->imageBtn.get() == cell)
            return image;
    return nullptr;
}

void QNWaitUploadImageView::clickedAddPhotoBtn(pf::Control&)
{
    if (auto d = delegate.lock())
        d->waitUploadImageviewDidClickedAddPhotoBtn();
}

void QNWaitUploadImageView::clickedDelBtn(pf::Control& sender)
{
    auto record = recordOfCell(sender.superview().get());
    if (!record)
        return;
    // A delete that the cell lookup cannot match is ignored. The delegate hears only about
    // deletions that took place.
    removeImages({record});
    if (auto d = delegate.lock())
        d->waitUploadImageviewDidRemovedPhotoBtn();
}

void QNWaitUploadImageView::removeImages(const std::vector<WaitUploadImagePtr>& images)
{
    // Matching records are taken out of the shared list and their cells are detached. Relaying out
    // afterwards closes the gaps they leave.
    std::erase_if(*imageList, [&](const WaitUploadImagePtr& image) {
        if (std::find(images.begin(), images.end(), image) == images.end())
            return false;
        if (image->imageBtn)
            image->imageBtn->removeFromSuperview();
        return true;
    });
    reorderImageBtns();
}
