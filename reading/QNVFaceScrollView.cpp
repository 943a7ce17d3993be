/*
 * A face picker panel: a paging horizontal scroll view with a page control beneath it. create
 * builds both, makes the panel the scroll delegate, then posts one main-loop job per cell. Each
 * job adds a button showing a face picture, or the delete button in the slot after the faces. Taps
 * go to the delegate with the face's file name or the delete button. Scrolling moves the page
 * control.
 */
#include "reading/QNVFaceScrollView.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/RunLoop.h"

namespace {

constexpr double kImageInset = 8.5;

std::string faceName(long number)
{
    char name[16];
    // The precision pads the number to three digits: 7 gives "f007.png" and 123 gives "f123.png".
    std::snprintf(name, sizeof name, "f%.3ld.png", number);
    return name;
}

// Our face pictures are drawn larger than a cell; shown at the size the cell leaves them, at
// the screen's scale, they stay sharp.
pf::ImagePtr cellImage(const std::string& name, const pf::Rect& cell)
{
    pf::ImagePtr image = pf::Image::named(name);
    if (!image)
        return nullptr;
    // The shorter cell side less the inset on both sides: a 40 by 50 cell leaves 40 - 17 = 23.
    // Only larger pictures are shrunk, and a side of zero or less keeps the picture as it is.
    const double side = std::min(cell.width(), cell.height()) - 2 * kImageInset;
    if (side > 0 && (image->size().width > side || image->size().height > side))
        return image->resized({side, side}, pf::kScreenScale);
    return image;
}

}  // namespace

std::shared_ptr<QNVFaceScrollView> QNVFaceScrollView::create(const pf::Rect& frame)
{
    auto panel = std::shared_ptr<QNVFaceScrollView>(new QNVFaceScrollView(frame));
    panel->build();
    // The panel itself is the scroll delegate, so it must derive from pf::ScrollViewDelegate.
    panel->scrollView->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(panel));
    // Each button is its own small job on the main queue, in page order, so that the first
    // page fills first and a panel closed in the meantime simply gets no more buttons.
    std::weak_ptr<QNVFaceScrollView> weak = panel;
    for (int page = 0; page < kPages; ++page) {
        // Runs to kFacesPerPage inclusive: the extra slot on each page is the delete button.
        for (int slot = 0; slot <= kFacesPerPage; ++slot) {
            pf::RunLoop::main().post([weak, page, slot] {
                // A job that runs after the panel is gone finds nothing to lock and adds no
                // button.
                if (auto strong = weak.lock())
                    strong->addButton(page, slot);
            });
        }
    }
    return panel;
}

QNVFaceScrollView::QNVFaceScrollView(const pf::Rect& frame) : pf::View(frame) {}

void QNVFaceScrollView::build()
{
    const double width = frame().width();
    setBackgroundColor(pf::Color::rgb255(251, 251, 251));

    scrollView = pf::ScrollView::create({0, 0, width, kAreaHeight});
    scrollView->setPagingEnabled(true);
    scrollView->setScrollEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    // One panel width per page, so paging stops on each page.
    scrollView->setContentSize({kPages * width, kAreaHeight});
    addSubview(scrollView);

    pageControl = pf::PageControl::create({130, kAreaHeight, 60, 20});
    pageControl->setNumberOfPages(kPages);
    pageControl->setCurrentPage(0);
    pageControl->setBackgroundColor(pf::Color::clear());
    pageControl->currentPageIndicatorTintColor = pf::Color::rgb255(125, 125, 125);
    pageControl->pageIndicatorTintColor = pf::Color::rgb255(224, 224, 224);
    addSubview(pageControl);
}

pf::Rect QNVFaceScrollView::cellFrame(int page, int slot) const
{
    const double width = frame().width();
    // The cast rounds the cell width to float precision.
    const double cellWidth = static_cast<float>(width / kColumns);
    const double cellHeight = kAreaHeight * 0.25;
    // Slots fill rows of kColumns from left to right. Each row is a quarter of the area high,
    // offset by the page's width.
    return {page * width + (slot % kColumns) * cellWidth, (slot / kColumns) * cellHeight, cellWidth, cellHeight};
}

void QNVFaceScrollView::addButton(int page, int slot)
{
    const pf::Rect cell = cellFrame(page, slot);
    const bool isDelete = slot == kFacesPerPage;
    // Faces are numbered across pages: slot s on page p is face p × kFacesPerPage + s, starting at
    // 0.
    const int face = kFacesPerPage * page + slot;
    // Numbering stops after the last face: the last page has two empty cells.
    if (!isDelete && face >= kFaceCount)
        return;
    auto button = pf::Button::create(cell);
    button->setImageEdgeInsets({kImageInset, kImageInset, kImageInset, kImageInset});
    if (isDelete) {
        button->setImage(cellImage("delete_face.png", cell), pf::ControlState::Normal);
        button->setImage(cellImage("delete_face_h.png", cell), pf::ControlState::Highlighted);
        // The delete button's tag is its page, not a face number.
        button->setTag(page);
    } else {
        button->setImage(cellImage(faceName(face), cell), pf::ControlState::Normal);
        button->setTag(face);
    }
    std::weak_ptr<QNVFaceScrollView> weak = std::static_pointer_cast<QNVFaceScrollView>(shared());
    button->addTarget(
        [weak, isDelete](pf::Control& sender) {
            // The closure holds the panel weakly, so a tap after the panel is gone does nothing.
            auto panel = weak.lock();
            auto d = panel ? panel->delegate.lock() : nullptr;
            if (!d)
                return;
            if (isDelete)
                d->faceScrollViewSelectedDeleteButton(panel.get(), static_cast<pf::Button&>(sender));
            else
                d->faceScrollViewSelectedFaceName(panel.get(), faceName(sender.tag()));
        },
        pf::ControlEvent::TouchUpInside);
    scrollView->addSubview(button);
}

void QNVFaceScrollView::scrollViewDidScroll(pf::ScrollView& view)
{
    const double width = view.frame().width();
    // A zero width is skipped to avoid dividing by it. The page is truncated: an offset of 1.5
    // widths shows page 1.
    if (width > 0)
        pageControl->setCurrentPage(static_cast<int>(view.contentOffset().x / width));
}
