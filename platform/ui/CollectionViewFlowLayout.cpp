/*
 * Places the items of a collection view in lines, like text. Each line holds as many items as fit
 * across the view, and the lines stack in the scroll direction, with an optional header and footer
 * per section. prepareLayout computes every frame once, taking sizes, insets and spacing from the
 * view's delegate when it is a flow delegate and from the layout's own settings otherwise. It
 * stores the frames per section along with the total content size. The query methods then only
 * read those stored frames, until a setter or a change in width across the scroll direction
 * invalidates them.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

double sane(double v)
{
    // For example, NaN, -5 and 0 all give 0, 50 stays 50, and 2e7 is capped at 1e7.
    return std::isfinite(v) && v > 0 ? std::min(v, 1e7) : 0;
}

}  // namespace

// ---- delegate defaults ----

Size CollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout& layout,
                                                              const IndexPath&)
{
    // Each default returns the layout's own setting, so a delegate that overrides only some
    // methods gets the layout's values for the rest.
    return layout.itemSize();
}

EdgeInsets CollectionViewDelegateFlowLayout::insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout& layout,
                                                                    int)
{
    return layout.sectionInset();
}

double CollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                             CollectionViewFlowLayout& layout, int)
{
    return layout.minimumLineSpacing();
}

double CollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                                  CollectionViewFlowLayout& layout, int)
{
    return layout.minimumInteritemSpacing();
}

Size CollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(CollectionView&,
                                                                       CollectionViewFlowLayout& layout, int)
{
    return layout.headerReferenceSize();
}

Size CollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(CollectionView&,
                                                                       CollectionViewFlowLayout& layout, int)
{
    return layout.footerReferenceSize();
}

// ---- settings ----

std::shared_ptr<CollectionViewFlowLayout> CollectionViewFlowLayout::create()
{
    return std::shared_ptr<CollectionViewFlowLayout>(new CollectionViewFlowLayout);
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction)
{
    scrollDirection_ = direction;
    // Each setter invalidates the layout, which marks it unprepared in the attached view and
    // retiles if the items are built.
    invalidateLayout();
}

void CollectionViewFlowLayout::setItemSize(Size size)
{
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    minimumLineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    minimumInteritemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& inset)
{
    sectionInset_ = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size)
{
    headerReferenceSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size)
{
    footerReferenceSize_ = size;
    invalidateLayout();
}

// ---- layout ----

void CollectionViewFlowLayout::prepareLayout()
{
    // The old frames are dropped first, so a layout with no view ends with no sections and zero
    // content size.
    sections_.clear();
    contentSize_ = {};
    auto cv = collectionView();
    if (!cv)
        return;
    // A delegate that is not a flow delegate, or no delegate, leaves every value to the layout's
    // own settings.
    auto flowDelegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate());
    bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
    Size viewSize = cv->bounds().size;
    // Recorded so shouldInvalidateLayoutForBoundsChange can tell a scroll from a resize.
    preparedFor_ = viewSize;
    // The same flow both ways: "main" is the way the lines stack (the scroll direction), "cross"
    // the way the items of one line go.
    double crossExtent = vertical ? viewSize.width : viewSize.height;
    auto rect = [vertical](double main, double cross, double mainLen, double crossLen) {
        return vertical ? Rect{cross, main, crossLen, mainLen} : Rect{main, cross, mainLen, crossLen};
    };

    double main = 0;
    // Asking the view for counts builds any waiting reload first.
    int sectionCount = cv->numberOfSections();
    for (int s = 0; s < sectionCount; ++s) {
        Section section;
        EdgeInsets inset = flowDelegate ? flowDelegate->insetForSectionAtIndex(*cv, *this, s) : sectionInset_;
        // Spacings go through sane, while the insets are used as given.
        double lineSpacing = sane(flowDelegate ? flowDelegate->minimumLineSpacingForSectionAtIndex(*cv, *this, s)
                                               : minimumLineSpacing_);
        double itemSpacing = sane(flowDelegate ? flowDelegate->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s)
                                               : minimumInteritemSpacing_);
        Size headerSize = flowDelegate ? flowDelegate->referenceSizeForHeaderInSection(*cv, *this, s) : headerReferenceSize_;
        Size footerSize = flowDelegate ? flowDelegate->referenceSizeForFooterInSection(*cv, *this, s) : footerReferenceSize_;

        double headerLen = sane(vertical ? headerSize.height : headerSize.width);
        if (headerLen > 0) {
            CollectionViewLayoutAttributes a;
            a.category = CollectionElementCategory::SupplementaryView;
            a.kind = kCollectionElementKindSectionHeader;
            a.indexPath = {s, 0};
            // Headers span the whole cross extent from 0, ignoring the section inset, and come
            // before the leading inset.
            a.frame = rect(main, 0, headerLen, crossExtent);
            section.header = a;
            main += headerLen;
        }
        main += vertical ? inset.top : inset.left;
        double crossStart = vertical ? inset.left : inset.top;
        // With insets larger than the view, available is zero or negative, and every line then
        // takes one item.
        double available = crossExtent - crossStart - (vertical ? inset.right : inset.bottom);

        int count = cv->numberOfItemsInSection(s);
        std::vector<Size> sizes(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Size size = flowDelegate ? flowDelegate->sizeForItemAtIndexPath(*cv, *this, {s, i}) : itemSize_;
            // Item sizes are asked once per item per preparation; an invalid size becomes 0.
            sizes[static_cast<std::size_t>(i)] = {sane(size.width), sane(size.height)};
        }
        auto crossLen = [&](int i) { return vertical ? sizes[std::size_t(i)].width : sizes[std::size_t(i)].height; };
        auto mainLen = [&](int i) { return vertical ? sizes[std::size_t(i)].height : sizes[std::size_t(i)].width; };

        bool firstLine = true;
        for (int start = 0; start < count;) {
            // Take as many items as fit; a line always takes at least one.
            int end = start + 1;
            double used = crossLen(start);
            // The small tolerance lets an exact fit through despite rounding. For example, with
            // 300 available, items 100 wide and spacing 10, the widths add up to 100 and then 210,
            // and a third item would make 320, so two items fit on the line.
            while (end < count && used + itemSpacing + crossLen(end) <= available + 1e-9) {
                used += itemSpacing + crossLen(end);
                ++end;
            }
            int n = end - start;
            bool last = end == count;
            double gap = itemSpacing;
            // Full lines are justified: the leftover room is spread over the gaps. In the example
            // above, the gap is 10 + 90 = 100, so the items start at 0 and 200 past the inset. The
            // last line, and a line of one item, keep the plain spacing and stay flush at the
            // start.
            if (!last && n > 1)
                gap = itemSpacing + (available - used) / (n - 1);
            double lineLen = 0;
            // The line is as deep as its deepest item.
            for (int i = start; i < end; ++i)
                lineLen = std::max(lineLen, mainLen(i));
            if (!firstLine)
                main += lineSpacing;
            firstLine = false;
            double cross = crossStart;
            for (int i = start; i < end; ++i) {
                CollectionViewLayoutAttributes a;
                a.indexPath = {s, i};
                a.frame = rect(main + (lineLen - mainLen(i)) / 2, cross, mainLen(i), crossLen(i));
                section.items.push_back(a);
                cross += crossLen(i) + gap;
            }
            main += lineLen;
            start = end;
        }
        // The trailing inset comes before the footer, so the footer sits outside the section's
        // inset like the header.
        main += vertical ? inset.bottom : inset.right;

        double footerLen = sane(vertical ? footerSize.height : footerSize.width);
        if (footerLen > 0) {
            CollectionViewLayoutAttributes a;
            a.category = CollectionElementCategory::SupplementaryView;
            a.kind = kCollectionElementKindSectionFooter;
            a.indexPath = {s, 0};
            a.frame = rect(main, 0, footerLen, crossExtent);
            section.footer = a;
            main += footerLen;
        }
        sections_.push_back(std::move(section));
    }
    // The content spans exactly the view's extent across the scroll direction, so the view scrolls
    // only along it.
    contentSize_ = vertical ? Size{crossExtent, main} : Size{main, crossExtent};
}

Size CollectionViewFlowLayout::collectionViewContentSize()
{
    return contentSize_;
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect)
{
    std::vector<CollectionViewLayoutAttributes> found;
    // An element is returned when its frame meets the rect at all; every stored frame is checked,
    // in section order.
    auto take = [&](const CollectionViewLayoutAttributes& a) {
        if (a.frame.intersects(rect))
            found.push_back(a);
    };
    for (auto& section : sections_) {
        if (section.header)
            take(*section.header);
        for (auto& a : section.items)
            take(a);
        if (section.footer)
            take(*section.footer);
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip)
{
    // Paths outside the prepared sections or rows give nullopt; the answer comes from the last
    // preparation.
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size()))
        return std::nullopt;
    auto& items = sections_[static_cast<std::size_t>(ip.section)].items;
    if (ip.row < 0 || ip.row >= static_cast<int>(items.size()))
        return std::nullopt;
    return items[static_cast<std::size_t>(ip.row)];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& ip)
{
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size()))
        return std::nullopt;
    auto& section = sections_[static_cast<std::size_t>(ip.section)];
    // A section with no header or footer gives an empty optional, as does any other kind.
    if (kind == kCollectionElementKindSectionHeader)
        return section.header;
    if (kind == kCollectionElementKindSectionFooter)
        return section.footer;
    return std::nullopt;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds)
{
    // Scrolling keeps the layout; a new width (or height, across) reflows the lines.
    return scrollDirection_ == CollectionViewScrollDirection::Vertical ? newBounds.width() != preparedFor_.width
                                                                       : newBounds.height() != preparedFor_.height;
}

}  // namespace pf
