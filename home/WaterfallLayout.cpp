/*
 * Lays out a collection view as columns of equal width, placing each item in the shortest column,
 * with an optional full-width header and footer band for each section. Each setter stores its
 * value and invalidates the layout. prepareLayout then computes every frame into sections_ and
 * contentSize_, asking the view's delegate, as a WaterfallLayoutDelegate, for each item's size.
 * The query methods only read those stored frames. A change of bounds width triggers a new
 * prepare, through the comparison with preparedWidth_.
 */
#include "home/WaterfallLayout.h"

#include <algorithm>
#include <cmath>

namespace {
double sane(double v)
{
    // Non-finite, negative or zero values become 0: NaN gives 0, -5 gives 0, 10 stays 10.
    return std::isfinite(v) && v > 0 ? v : 0;
}
}  // namespace

std::shared_ptr<WaterfallLayout> WaterfallLayout::create()
{
    return std::shared_ptr<WaterfallLayout>(new WaterfallLayout());
}

void WaterfallLayout::setSectionInset(const pf::EdgeInsets& inset)
{
    sectionInset_ = inset;
    invalidateLayout();
}

void WaterfallLayout::setHeaderHeight(double height)
{
    headerHeight_ = height;
    invalidateLayout();
}

void WaterfallLayout::setFooterHeight(double height)
{
    footerHeight_ = height;
    invalidateLayout();
}

void WaterfallLayout::setMinimumColumnSpacing(double spacing)
{
    minimumColumnSpacing_ = spacing;
    invalidateLayout();
}

void WaterfallLayout::setMinimumInteritemSpacing(double spacing)
{
    minimumInteritemSpacing_ = spacing;
    invalidateLayout();
}

void WaterfallLayout::setColumnCount(int count)
{
    // Counts below 1 are ignored, so the column list in prepareLayout is never empty and its
    // max_element may be dereferenced.
    if (count < 1 || count == columnCount_)
        return;
    columnCount_ = count;
    invalidateLayout();
}

double WaterfallLayout::columnWidthFor(double width, const pf::EdgeInsets& inset, int columns, double spacing)
{
    // For a width of 320, insets of 10 and 10, 2 columns and spacing 10: (320-20-10)/2 = 145. At a
    // width of 480 with 3 columns: 440/3 ≈ 146.67, floored to 146. A non-positive result gives 0.
    const double w = (width - inset.left - inset.right - (columns - 1) * spacing) / columns;
    return w > 0 ? std::floor(w) : 0;
}

double WaterfallLayout::itemWidth() const
{
    auto cv = collectionView();
    return cv ? columnWidthFor(cv->bounds().width(), sectionInset_, columnCount_, minimumColumnSpacing_) : 0;
}

double WaterfallLayout::itemHeight(pf::Size size, double columnWidth)
{
    // A zero, negative or NaN dimension gives 0, with no caption added.
    if (!(size.width > 0 && size.height > 0))
        return 0;
    // The picture is scaled to the column width, then the caption is added. A 100x250 picture in a
    // 145-wide column gets floor(362.5) = 362 plus kCaptionHeight.
    const double h = std::floor(size.height * columnWidth / size.width) + kCaptionHeight;
    return std::isfinite(h) ? h : 0;
}

void WaterfallLayout::prepareLayout()
{
    // The item lists keep their storage from one layout to the next: a wall laid out again does
    // not hand its memory back to the system and ask for it anew each time.
    std::vector<Section> previous = std::move(sections_);
    // Puts the moved-from vector into a known empty state before it is refilled.
    sections_.clear();
    contentSize_ = {};
    auto cv = collectionView();
    if (!cv)
        return;
    // If the delegate is not a sizer, every item gets a zero size and so a zero height.
    auto sizer = std::dynamic_pointer_cast<WaterfallLayoutDelegate>(cv->delegate());
    const double width = cv->bounds().width();
    preparedWidth_ = width;
    const double columnWidth = columnWidthFor(width, sectionInset_, columnCount_, minimumColumnSpacing_);
    // The vertical gap between items is clamped through sane, while the horizontal step below uses
    // minimumColumnSpacing_ as set.
    const double spacing = sane(minimumInteritemSpacing_);

    double top = 0;
    const int sectionCount = cv->numberOfSections();
    for (int s = 0; s < sectionCount; ++s) {
        Section section;
        // A section reuses the item storage of the section with the same index from the previous
        // layout.
        if (static_cast<std::size_t>(s) < previous.size()) {
            section.items = std::move(previous[std::size_t(s)].items);
            section.items.clear();
        }
        // A header or a footer across the whole width, from `top` down.
        auto band = [&](const std::string& kind, double height) {
            pf::CollectionViewLayoutAttributes a;
            a.category = pf::CollectionElementCategory::SupplementaryView;
            a.kind = kind;
            a.indexPath = {s, 0};
            a.frame = {0, top, width, height};
            top += height;
            return a;
        };
        if (headerHeight_ > 0)
            section.header = band(pf::kCollectionElementKindSectionHeader, headerHeight_);
        top += sectionInset_.top;
        // Each entry is a column's running bottom, and all columns start just below the top inset.
        std::vector<double> columns(static_cast<std::size_t>(columnCount_), top);
        const int count = cv->numberOfItemsInSection(s);
        section.items.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            // The shortest column; of equal ones the leftmost.
            const auto shortest = std::min_element(columns.begin(), columns.end()) - columns.begin();
            pf::Size size = sizer ? sizer->sizeForItemAtIndexPath(*cv, *this, {s, i}) : pf::Size{};
            pf::CollectionViewLayoutAttributes a;
            a.indexPath = {s, i};
            // With column width 145 and spacing 10, column 1 starts at x = 10 + 1*155 = 165.
            a.frame = {sectionInset_.left + static_cast<double>(shortest) * (columnWidth + minimumColumnSpacing_),
                       columns[std::size_t(shortest)], columnWidth, itemHeight(size, columnWidth)};
            // The next item in this column starts one gap below this item.
            columns[std::size_t(shortest)] = a.frame.maxY() + spacing;
            section.items.push_back(a);
        }
        // The section ends at its tallest column, less the trailing gap, plus the bottom inset.
        // Columns at 392 and 300 with a gap of 10 and a bottom inset of 10 give 392. With no items
        // nothing is subtracted, so the top and bottom insets still count.
        top = *std::max_element(columns.begin(), columns.end()) - (count > 0 ? spacing : 0) + sectionInset_.bottom;
        if (footerHeight_ > 0)
            section.footer = band(pf::kCollectionElementKindSectionFooter, footerHeight_);
        sections_.push_back(std::move(section));
    }
    // The content is as wide as the bounds, so nothing extends sideways.
    contentSize_ = {width, top};
}

pf::Size WaterfallLayout::collectionViewContentSize()
{
    return contentSize_;
}

std::vector<pf::CollectionViewLayoutAttributes> WaterfallLayout::layoutAttributesForElementsInRect(const pf::Rect& rect)
{
    std::vector<pf::CollectionViewLayoutAttributes> found;
    auto take = [&](const pf::CollectionViewLayoutAttributes& a) {
        // Every stored frame is tested against the rect, in the order header, items, footer for
        // each section.
        if (a.frame.intersects(rect))
            found.push_back(a);
    };
    for (const auto& section : sections_) {
        if (section.header)
            take(*section.header);
        for (const auto& a : section.items)
            take(a);
        if (section.footer)
            take(*section.footer);
    }
    return found;
}

std::optional<pf::CollectionViewLayoutAttributes> WaterfallLayout::layoutAttributesForItemAtIndexPath(
    const pf::IndexPath& indexPath)
{
    // A section or row outside the prepared lists gives nullopt.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size()))
        return std::nullopt;
    const auto& items = sections_[std::size_t(indexPath.section)].items;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(items.size()))
        return std::nullopt;
    return items[std::size_t(indexPath.row)];
}

std::optional<pf::CollectionViewLayoutAttributes> WaterfallLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const pf::IndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size()))
        return std::nullopt;
    const auto& section = sections_[std::size_t(indexPath.section)];
    // These are empty when the matching height was 0 at prepare time.
    if (kind == pf::kCollectionElementKindSectionHeader)
        return section.header;
    if (kind == pf::kCollectionElementKindSectionFooter)
        return section.footer;
    return std::nullopt;
}

bool WaterfallLayout::shouldInvalidateLayoutForBoundsChange(const pf::Rect& newBounds)
{
    // Only a new width, which changes the column width, lays out again; a change of height or
    // origin keeps the prepared frames.
    return newBounds.width() != preparedWidth_;
}
