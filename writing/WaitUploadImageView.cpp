/*
 * Wraps the picture grid in a scroll view and keeps the two in step. Each addition or removal goes
 * to the grid first, then listChanged sizes the scroll view to the grid's content and posts the
 * picture count. The grid reports its own removals and add taps back through the delegate methods
 * below, and the add tap is passed on to `delegate`.
 */
#include "writing/WaitUploadImageView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "writing/WritingNotifications.h"

std::shared_ptr<WaitUploadImageView> WaitUploadImageView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<WaitUploadImageView>(new WaitUploadImageView(frame));
    view->build();
    return view;
}

WaitUploadImageView::WaitUploadImageView(const pf::Rect& frame)
    : pf::View(frame)
{
}

void WaitUploadImageView::build()
{
    sv = pf::ScrollView::create(bounds());
    sv->setBackgroundColor(pf::Color::clear());
    addSubview(sv);
    waitView = QNWaitUploadImageView::create(sv->bounds());
    waitView->delegate = self<QNWaitUploadImageViewDelegate>();
    sv->addSubview(waitView);
    // The same list the grid holds, so the count that listChanged posts follows the grid.
    imageList = waitView->imageList;
    sv->setContentSize(waitView->contentSize);
}

void WaitUploadImageView::addImageOnView(const WaitUploadImagePtr& image)
{
    waitView->addImageOnView(image);
    listChanged();
}

void WaitUploadImageView::removeImages(const std::vector<WaitUploadImagePtr>& images)
{
    waitView->removeImages(images);
    listChanged();
}

void WaitUploadImageView::listChanged()
{
    sv->setContentSize(waitView->contentSize);
    // With three pictures held, the notice carries NumStr "3".
    pf::NotificationCenter::defaultCenter().post(kWaitUploadImageViewImageListChange, nullptr,
                                                 pf::Json{{kWaitUploadImageViewNumStr, std::to_string(imageList->size())}});
}

void WaitUploadImageView::waitUploadImageviewDidClickedAddPhotoBtn()
{
    if (auto d = delegate.lock())
        d->waitUploadImageViewdidClickedAddPhotoBtn();
}

void WaitUploadImageView::waitUploadImageviewDidRemovedPhotoBtn()
{
    // The grid has already removed the picture itself; only the size and the count need updating.
    listChanged();
}
