/*
 * Provides the views a collection view places. CollectionReusableView carries the reuse
 * identifier. CollectionViewCell adds a content view made on first use, a background view and a
 * selected background view. Whether the selected background shows follows the selected and
 * highlighted flags through updateBackgrounds. Touches on a cell that belongs to a collection view
 * go to that view, which decides highlight and selection; a cell with no collection view falls
 * back to the View handling.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/ScrollViewItems.h"

namespace pf {

std::shared_ptr<CollectionReusableView> CollectionReusableView::create(const Rect& frame)
{
    return std::shared_ptr<CollectionReusableView>(new CollectionReusableView(frame));
}

CollectionReusableView::CollectionReusableView(const Rect& frame) : View(frame) {}

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(const Rect& frame)
{
    return std::shared_ptr<CollectionViewCell>(new CollectionViewCell(frame));
}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {}

std::shared_ptr<View> CollectionViewCell::contentView()
{
    return items::lazyContentView(*this, contentView_);
}

void CollectionViewCell::setBackgroundView(const std::shared_ptr<View>& view)
{
    items::replaceBottomView(*this, backgroundView_, view);
}

void CollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view)
{
    // The old view is taken out before the new one is shown, so two selected backgrounds never
    // stay in the cell.
    if (selectedBackgroundView_)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    updateBackgrounds();
}

void CollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
    // Either flag shows the selected background; it hides only when both are false.
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds()
{
    items::showSelectedBackground(*this, selectedBackgroundView_, selected_ || highlighted_, backgroundView_ != nullptr);
}

void CollectionViewCell::prepareForReuse()
{
    // Clears both flags, so a dequeued cell starts without a highlight or selected background.
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::layoutSubviews()
{
    // All three views fill the cell's bounds, whatever the cell's size.
    Rect b = bounds();
    if (contentView_)
        contentView_->setFrame(b);
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);
}

void CollectionViewCell::touchesBegan(const TouchSet& touches)
{
    if (auto collection = collectionView())
        collection->cellTouchBegan(*this);
    else
        View::touchesBegan(touches);
}

void CollectionViewCell::touchesEnded(const TouchSet& touches)
{
    auto collection = collectionView();
    if (!collection) {
        View::touchesEnded(touches);
        return;
    }
    Touch* touch = touches.anyObject();
    // With no touch to check, the touch counts as inside. Otherwise, for a cell 100 wide, a touch
    // ending at x = 120 is outside and does not select.
    collection->cellTouchEnded(*this, !touch || bounds().contains(touch->locationInView(this)));
}

void CollectionViewCell::touchesCancelled(const TouchSet& touches)
{
    // A cancelled touch only removes the highlight; it never selects.
    if (collectionView())
        setHighlighted(false);
    else
        View::touchesCancelled(touches);
}

}  // namespace pf
