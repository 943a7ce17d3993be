#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewLayout.h"

class WaterfallLayout;

// The collection delegate that sizes the wall's tiles: the picture's own proportions, which
// the layout scales to its column width.
class WaterfallLayoutDelegate : public pf::CollectionViewDelegate {
public:
    virtual pf::Size sizeForItemAtIndexPath(pf::CollectionView& collectionView, WaterfallLayout& layout,
                                            const pf::IndexPath& indexPath)
    {
        return {};
    }
};

// Tiles of equal width in a few columns of unequal heights: each tile goes under the currently
// shortest column, as high as its size scaled to the column width plus a fixed caption strip.
// Each section may have a header and a footer across the whole width.
class WaterfallLayout : public pf::CollectionViewLayout {
public:
    // The strip under each picture that holds the avatar and the title.
    static constexpr double kCaptionHeight = 45;

    static std::shared_ptr<WaterfallLayout> create();

    pf::EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const pf::EdgeInsets& inset);
    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double height);
    double footerHeight() const { return footerHeight_; }
    void setFooterHeight(double height);
    double minimumColumnSpacing() const { return minimumColumnSpacing_; }
    void setMinimumColumnSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    int columnCount() const { return columnCount_; }
    // A new count lays the tiles out again.
    void setColumnCount(int count);

    // The width every tile gets at the collection view's current width.
    double itemWidth() const;
    // The height of a tile of `size` at `columnWidth` (0 for a size that is not positive).
    static double itemHeight(pf::Size size, double columnWidth);

    void prepareLayout() override;
    pf::Size collectionViewContentSize() override;
    std::vector<pf::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const pf::Rect& rect) override;
    std::optional<pf::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const pf::IndexPath& indexPath) override;
    std::optional<pf::CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const pf::IndexPath& indexPath) override;
    bool shouldInvalidateLayoutForBoundsChange(const pf::Rect& newBounds) override;

protected:
    WaterfallLayout() = default;

private:
    struct Section {
        std::vector<pf::CollectionViewLayoutAttributes> items;
        std::optional<pf::CollectionViewLayoutAttributes> header, footer;
    };
    static double columnWidthFor(double width, const pf::EdgeInsets& inset, int columns, double spacing);

    pf::EdgeInsets sectionInset_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    double minimumColumnSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    int columnCount_ = 2;

    std::vector<Section> sections_;
    pf::Size contentSize_;
    double preparedWidth_ = -1;
};
