/*
 * Drives a collection view from a Grid that acts as both its data source and its flow-layout
 * delegate, and checks the results through the view and through what Grid recorded. The fixture
 * builds a visible window holding a 320x480 view whose flow layout has 100x100 items, 5 between
 * items, 10 between lines and section insets. The tests cover counts and reloads, the frames the
 * flow layout computes down and across, taps, selection and cell reuse, and a custom layout. Each
 * test sets Grid's fields first; reloadData() or invalidateLayout() makes the view read them
 * again.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Window.h"
#include "tests/support/ListTest.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace pf;

namespace {

// A photo grid's data source and delegate: counts per section, optional item sizes, and a
// record of what the collection view told it.
class Grid : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    // One entry per section; the section count is the size of this vector.
    std::vector<int> counts;
    std::function<Size(const IndexPath&)> size;  // none: the layout's item size
    // Index paths for which shouldSelectItemAtIndexPath answers false, so a tap there selects
    // nothing.
    std::set<IndexPath> refused;
    std::vector<IndexPath> selected, deselected;
    // Raised by the registered cell factory, so it counts cells built new rather than reused.
    int cellsMade = 0;

    int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
    int numberOfItemsInSection(CollectionView&, int s) override { return counts[static_cast<std::size_t>(s)]; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override
    {
        auto cell = cv.dequeueReusableCellWithReuseIdentifier("photo", ip);
        // Encodes section and item, for example {1, 2} gives 1002; in section 0 the tag is just
        // the item number.
        cell->setTag(ip.section * 1000 + ip.item());
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& cv,
                                                                             const std::string& kind,
                                                                             const IndexPath& ip) override
    {
        auto view = cv.dequeueReusableSupplementaryViewOfKind(kind, "title", ip);
        view->setTag(ip.section);
        return view;
    }
    Size sizeForItemAtIndexPath(CollectionView& cv, CollectionViewFlowLayout& layout, const IndexPath& ip) override
    {
        // Without a size function the base delegate's answer is used, which the tests expect to be
        // the layout's item size.
        return size ? size(ip) : CollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(cv, layout, ip);
    }
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { return !refused.count(ip); }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { selected.push_back(ip); }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { deselected.push_back(ip); }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        window->makeKeyAndVisible();
        layout = CollectionViewFlowLayout::create();
        layout->setItemSize({100, 100});
        layout->setMinimumInteritemSpacing(5);
        layout->setMinimumLineSpacing(10);
        // Read from the expected frames: 10 above and below each section, 5 at the left and right.
        layout->setSectionInset({10, 5, 10, 5});
        collection = CollectionView::create({0, 0, 320, 480}, layout);
        window->addSubview(collection);
        grid = std::make_shared<Grid>();
        // Held weakly so the factory does not keep Grid alive; once Grid is gone, cells are still
        // built but no longer counted.
        collection->registerCell("photo", [grid = std::weak_ptr<Grid>(grid)] {
            if (auto g = grid.lock())
                ++g->cellsMade;
            return CollectionViewCell::create();
        });
        collection->registerSupplementaryClass<CollectionReusableView>(kCollectionElementKindSectionHeader, "title");
        collection->setDataSource(grid);
        collection->setDelegate(grid);
    }

    // Dereferences the optional unchecked, so it is only for index paths the layout knows.
    Rect frameOf(const IndexPath& ip) { return collection->layoutAttributesForItemAtIndexPath(ip)->frame; }

    std::shared_ptr<Window> window;
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> collection;
    std::shared_ptr<Grid> grid;
};

TEST_F(CollectionViewTest, CountsComeFromTheDataSourceAndReloadAsksAgain)
{
    grid->counts = {3, 0, 7};
    EXPECT_EQ(collection->numberOfSections(), 3);
    EXPECT_EQ(collection->numberOfItemsInSection(2), 7);
    // Section 5 does not exist; the view answers 0 instead of asking the data source.
    EXPECT_EQ(collection->numberOfItemsInSection(5), 0);

    grid->counts = {1};
    EXPECT_EQ(collection->numberOfSections(), 3) << "counts hold until the next reload";
    collection->reloadData();
    EXPECT_EQ(collection->numberOfSections(), 1);
    EXPECT_EQ(collection->visibleCells().size(), 1u);

    // A negative count from the data source is read as zero items.
    grid->counts = {-3};
    collection->reloadData();
    EXPECT_EQ(collection->numberOfItemsInSection(0), 0);
}

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndSpreadsTheSpareRoom)
{
    grid->counts = {7, 2};
    layout->setHeaderReferenceSize({0, 30});
    // 320 - 5 - 5 = 310 wide: three items of 100 per line, the spare 10 points go between
    // them (5 + 5 each); the last line keeps the minimum spacing.
    struct Case {
        IndexPath ip;
        Rect frame;
    } cases[] = {
        {{0, 0}, {5, 40, 100, 100}},
        {{0, 1}, {110, 40, 100, 100}},
        {{0, 2}, {215, 40, 100, 100}},
        {{0, 3}, {5, 150, 100, 100}},
        {{0, 6}, {5, 260, 100, 100}},
        {{1, 1}, {110, 410, 100, 100}},  // after 360 + 10 inset, a 30 header and 10 inset
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameOf(c.ip), c.frame) << "item " << c.ip.item() << " of section " << c.ip.section;
    // 410 for section 1's first line, plus 100 for the item and 10 of bottom inset, gives 520.
    EXPECT_EQ(collection->contentSize(), (Size{320, 520}));
    auto header = collection->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, {1, 0});
    ASSERT_NE(header, nullptr);
    // Headers span the full width and ignore the side insets; they start at 370, the end of
    // section 0's bottom inset.
    EXPECT_EQ(header->frame(), (Rect{0, 370, 320, 30}));
    EXPECT_EQ(header->tag(), 1);

    // Sizes from the delegate; a taller item sets its line's height, the others centre in it.
    grid->size = [](const IndexPath& ip) { return ip.item() == 1 ? Size{100, 140} : Size{100, 100}; };
    layout->invalidateLayout();
    // Line one is 140 high because of item 1, so item 0 is centred: 40 + (140 - 100) / 2 = 60.
    EXPECT_EQ(frameOf({0, 0}), (Rect{5, 60, 100, 100}));
    EXPECT_EQ(frameOf({0, 1}), (Rect{110, 40, 100, 140}));
    // The next line starts at 40 + 140 + 10 = 190.
    EXPECT_EQ(frameOf({0, 3}), (Rect{5, 190, 100, 100}));

    // Across: items go down a column first, columns stack to the right.
    grid->size = nullptr;
    layout->setHeaderReferenceSize({});
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    collection->setFrame({0, 0, 320, 240});
    // 240 - 10 - 10 = 220 high: two items per column.
    EXPECT_EQ(frameOf({0, 0}), (Rect{5, 10, 100, 100}));
    // Across, the 10 line spacing separates columns: 5 + 100 + 10 = 115.
    EXPECT_EQ(frameOf({0, 1}), (Rect{5, 130, 100, 100}));  // 220 - 205 = 15 spare: 20 between
    EXPECT_EQ(frameOf({0, 2}), (Rect{115, 10, 100, 100}));
}

TEST_F(CollectionViewTest, TapSelectsUnlessTheDelegateRefusesAndCellsAreReused)
{
    grid->counts = {60};
    grid->refused = {{0, 1}};
    collection->reloadData();

    // No header here, so item 0 covers x 5..105 and y 10..110.
    test::tapAt({50, 80});  // item 0
    EXPECT_EQ(grid->selected, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 0})->isSelected());

    test::tapAt({150, 80});  // item 1, refused
    EXPECT_EQ(grid->selected.size(), 1u);
    EXPECT_EQ(collection->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 0}}));

    test::tapAt({260, 80});  // item 2 takes the selection over
    EXPECT_EQ(grid->selected.back(), (IndexPath{0, 2}));
    EXPECT_EQ(grid->deselected, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_EQ(collection->indexPathForItemAtPoint({260, 80}), (IndexPath{0, 2}));
    // x 107 falls between item 0's right edge at 105 and item 1's left edge at 110.
    EXPECT_EQ(collection->indexPathForItemAtPoint({107, 80}), std::nullopt) << "the gap between items";

    int made = grid->cellsMade;
    // Scrolls in steps of 37 points down to the last full screen, so rows leave and enter many
    // times.
    for (double y = 0; y < collection->contentSize().height - 480; y += 37)
        collection->setContentOffset({0, y});
    EXPECT_LE(grid->cellsMade, made + 3) << "cells that leave the screen come back for new items";
    for (auto& cell : collection->visibleCells()) {
        auto ip = collection->indexPathForCell(*cell);
        ASSERT_TRUE(ip.has_value());
        EXPECT_EQ(cell->tag(), ip->item());
        // The selection follows the index path, not the cell object, so a reused cell shows it
        // only at item 2.
        EXPECT_EQ(cell->isSelected(), (*ip == IndexPath{0, 2}));
    }
}

TEST_F(CollectionViewTest, ALayoutOfItsOwnPlacesTheItems)
{
    // One column of items as tall as their number: enough of a layout to show the interface.
    class Column : public CollectionViewLayout {
    public:
        // Counts calls to prepareLayout, so the test can tell when the view rebuilds its layout.
        int prepared = 0;
        std::vector<Rect> frames;
        void prepareLayout() override
        {
            ++prepared;
            frames.clear();
            double y = 0;
            for (int i = 0; i < collectionView()->numberOfItemsInSection(0); ++i) {
                // Item i is 10 * (i + 1) high and starts where the one before ends: item 3 starts
                // at 10 + 20 + 30 = 60.
                frames.push_back({0, y, 50, 10.0 * (i + 1)});
                y += 10.0 * (i + 1);
            }
        }
        Size collectionViewContentSize() override { return {50, frames.empty() ? 0 : frames.back().maxY()}; }
        std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) override
        {
            std::vector<CollectionViewLayoutAttributes> list;
            // A linear scan that returns every frame meeting the rect, as a cell in section 0.
            for (std::size_t i = 0; i < frames.size(); ++i)
                if (frames[i].intersects(rect))
                    list.push_back({CollectionElementCategory::Cell, {}, {0, static_cast<int>(i)}, frames[i]});
            return list;
        }
        std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& ip) override
        {
            // Indexes frames unchecked, so the item must be one that prepareLayout built.
            return CollectionViewLayoutAttributes{CollectionElementCategory::Cell, {}, ip, frames[std::size_t(ip.item())]};
        }
    };
    auto column = std::make_shared<Column>();
    grid->counts = {40};
    collection->setCollectionViewLayout(column);
    collection->reloadData();
    // The heights add up to 10 + 20 + ... + 400 = 10 * 40 * 41 / 2 = 8200.
    EXPECT_EQ(collection->contentSize(), (Size{50, 10 * 40 * 41 / 2}));
    EXPECT_EQ(collection->cellForItemAtIndexPath({0, 3})->frame(), (Rect{0, 60, 50, 40}));
    auto visible = collection->indexPathsForVisibleItems();
    // Rows 0 to 8 fill 0..450; row 9 reaches into the 480-point view, and row 10 starts at 550,
    // below it.
    EXPECT_EQ(visible.back(), (IndexPath{0, 9})) << "row 9 spans 450..550";
    int prepared = column->prepared;
    collection->setContentOffset({0, 100});
    EXPECT_EQ(column->prepared, prepared) << "scrolling keeps the layout";
    column->invalidateLayout();
    collection->layoutIfNeeded();
    // Invalidating alone does not prepare the layout again; the next layout pass does, exactly
    // once.
    EXPECT_EQ(column->prepared, prepared + 1);
}

}  // namespace
