#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class CollectionView;

// The kinds of supplementary views the flow layout places; other layouts may add their own.
inline const std::string kCollectionElementKindSectionHeader = "SectionHeader";
inline const std::string kCollectionElementKindSectionFooter = "SectionFooter";

enum class CollectionElementCategory { Cell, SupplementaryView };

// Where one element of a collection goes.
struct CollectionViewLayoutAttributes {
    CollectionElementCategory category = CollectionElementCategory::Cell;
    std::string kind;  // supplementary views only
    IndexPath indexPath;
    Rect frame;
    double alpha = 1;
    bool hidden = false;
    int zIndex = 0;
};

// Decides where the cells and supplementary views of a collection view go. The collection
// view calls prepareLayout once after each invalidation, then asks for the content size and
// the elements in the rectangle it shows. Layouts read the item counts from the collection
// view (`collectionView()->numberOfItemsInSection`).
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath)
    {
        return std::nullopt;
    }
    // Whether a change of the collection view's bounds (a scroll, a resize) needs a new layout.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) { return false; }
    // The layout must be prepared again before the next use (a setting changed).
    void invalidateLayout();

private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace pf
