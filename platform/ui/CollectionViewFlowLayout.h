#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewLayout.h"

#include <memory>
#include <vector>

namespace pf {

class CollectionViewFlowLayout;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// A collection delegate that sizes the items and sections of a flow layout. Every method is
// optional; the defaults take the layout's own properties.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual Size sizeForItemAtIndexPath(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                                        const IndexPath& indexPath);
    virtual EdgeInsets insetForSectionAtIndex(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                                              int section);
    virtual double minimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                       CollectionViewFlowLayout& layout, int section);
    virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                            CollectionViewFlowLayout& layout, int section);
    virtual Size referenceSizeForHeaderInSection(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                                                 int section);
    virtual Size referenceSizeForFooterInSection(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                                                 int section);
};

// Items in lines, one line after another: rows that scroll down (vertical) or columns that
// scroll across (horizontal). A line takes as many items as fit; the spare room of a full line
// goes evenly between its items, and the last line of a section keeps the minimum spacing.
// Each section may have a header and a footer (kinds SectionHeader and SectionFooter) as
// long as the reference size says, across the whole width (or height).
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    static std::shared_ptr<CollectionViewFlowLayout> create();

    CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(CollectionViewScrollDirection direction);
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& inset);
    Size headerReferenceSize() const { return headerReferenceSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(Size size);

    void prepareLayout() override;
    Size collectionViewContentSize() override;
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) override;
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) override;

protected:
    CollectionViewFlowLayout() = default;

private:
    struct Section {
        std::vector<CollectionViewLayoutAttributes> items;
        std::optional<CollectionViewLayoutAttributes> header, footer;
    };

    CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
    Size itemSize_{50, 50};
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerReferenceSize_;
    Size footerReferenceSize_;

    std::vector<Section> sections_;
    Size contentSize_;
    Size preparedFor_;
};

}  // namespace pf
