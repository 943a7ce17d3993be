/*
 * Tests the table view against Rows, a data source and delegate that records every query and
 * notification. Each test fills Rows with sections of text and attaches it to a 320×440 table in a
 * visible window. After laying out, it checks row geometry, which cells exist and where, and what
 * the table asked and told. Covered are row heights versus cell loading, cell reuse while
 * scrolling, section and table headers and footers, inserts and deletes with selection kept, tap
 * selection, scrolling to a row, hit testing, faulty data sources, a table view controller and the
 * Value1 cell layout. Time advances only through RunLoop::main().advance, so animated updates are
 * checked at fixed points.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/ListTest.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <set>
#include <string>
#include <vector>

using namespace pf;

namespace {

// A list screen's data source and delegate in one, as screens write them: rows are texts,
// heights come from the row, and everything the table asks or tells is recorded.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // The text of each row, outer index the section. Both row counts and cell texts are read from
    // here, so tests change it before telling the table of updates.
    std::vector<std::vector<std::string>> sections;
    // Titles by section; a section past the end of this list gets an empty title.
    std::vector<std::string> headerTitles;
    // Rows default to 44 points tall, which the tests' arithmetic assumes wherever they leave this
    // alone.
    std::function<double(const IndexPath&)> height = [](const IndexPath&) { return 44.0; };
    // When this is -1, the header test shows a titled header gets 22 and an untitled one 0.
    double headerHeight = -1;  // automatic

    // Index paths in the order the table asked for heights and cells, or reported display,
    // selection and deselection.
    std::vector<IndexPath> heightsAsked, cellsAsked, selected, deselected, displayed;
    // Counts cells created because dequeue came back empty, which the reuse test bounds.
    int cellsMade = 0;

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView&, int s) override
    {
        return static_cast<int>(sections[static_cast<std::size_t>(s)].size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        cellsAsked.push_back(ip);
        // Dequeue first and create only when nothing is waiting, so cellsMade counts only the
        // cells the table could not recycle.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Default, "row");
            ++cellsMade;
        }
        // Every cell, new or reused, gets its row's text; that is how the reuse test sees a
        // recycled cell showing its new row.
        cell->textLabel()->setText(sections[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int s) override
    {
        return static_cast<std::size_t>(s) < headerTitles.size() ? headerTitles[static_cast<std::size_t>(s)] : "";
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        heightsAsked.push_back(ip);
        return height(ip);
    }
    double heightForHeaderInSection(TableView&, int) override { return headerHeight; }
    void willDisplayCell(TableView&, TableViewCell&, const IndexPath& ip) override { displayed.push_back(ip); }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override { deselected.push_back(ip); }
};

// For example, numbered(3, "a") gives a0, a1, a2.
std::vector<std::string> numbered(int n, const std::string& prefix = "row ")
{
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(prefix + std::to_string(i));
    return rows;
}

std::string textOf(const std::shared_ptr<TableViewCell>& cell)
{
    // A null cell reads as "(none)", so comparisons fail with a message instead of dereferencing
    // null.
    return cell ? cell->textLabel()->text() : "(none)";
}

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        window->makeKeyAndVisible();
        rows = std::make_shared<Rows>();
        // 440 tall, so with 44-point rows exactly ten rows fill it.
        table = TableView::create({0, 0, 320, 440});
        window->addSubview(table);
    }
    void attach()
    {
        // Both roles are set before reloadData, so the reload reads counts, heights and cells from
        // Rows.
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        // The turn ends: the table lays out and loads what the reload asked for.
        window->layoutIfNeeded();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, HeightsOfEveryRowComeFromTheDelegateButCellsOnlyForRowsInView)
{
    rows->sections = {numbered(30)};
    // Even rows are 20 and odd rows 60, so each pair is 80 and thirty rows total 15 × 80 = 1200.
    // Row 3 starts at 20 + 60 + 20 = 100.
    rows->height = [](const IndexPath& ip) { return ip.row % 2 ? 60.0 : 20.0; };
    attach();

    // Heights are asked for all 30 rows to size the content, although cells are made only for the
    // twelve on screen.
    EXPECT_EQ(rows->heightsAsked.size(), 30u);
    EXPECT_EQ(table->contentSize(), (Size{320, 15 * 80}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 100, 320, 60}));
    // 440 points show rows 0..11 (row 11 spans 420..480).
    std::vector<IndexPath> expected;
    for (int r = 0; r <= 11; ++r)
        expected.push_back({0, r});
    EXPECT_EQ(table->indexPathsForVisibleRows(), expected);
    EXPECT_EQ(rows->cellsAsked, expected);
    EXPECT_EQ(rows->displayed, expected);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->frame(), (Rect{0, 100, 320, 60}));
    // Row 20 is off screen, so the table holds no cell for it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 20}), nullptr);
}

TEST_F(TableViewTest, CellsLeavingTheScreenAreReusedForRowsComingIn)
{
    rows->sections = {numbered(200)};
    attach();
    int shown = static_cast<int>(table->visibleCells().size());
    // 440 / 44 gives exactly ten rows at offset 0.
    EXPECT_EQ(shown, 10);

    // Scroll through the whole list a step at a time, as a drag would.
    std::set<TableViewCell*> distinct;
    // Steps of 17 do not divide 44, so offsets land mid-row. At offset 17, for instance, rows 0
    // and 10 are both partly shown, eleven in all, hence the allowance of one extra cell.
    for (double y = 0; y <= 200 * 44 - 440; y += 17) {
        table->setContentOffset({0, y});
        for (auto& cell : table->visibleCells())
            distinct.insert(cell.get());
    }
    EXPECT_LE(rows->cellsMade, shown + 1) << "no more cells than fit on the screen, plus one";
    // Every cell that was made showed up on screen at some step.
    EXPECT_EQ(static_cast<int>(distinct.size()), rows->cellsMade);

    // 880 = 20 × 44, so row 20 is first and ten rows fit exactly.
    table->setContentOffset({0, 880});
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.front(), (IndexPath{0, 20}));
    for (auto& ip : visible)
        EXPECT_EQ(textOf(table->cellForRowAtIndexPath(ip)), "row " + std::to_string(ip.row)) << "a reused cell shows its new row";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 20})->frame().y(), 880);
}

TEST_F(TableViewTest, SectionHeadersTakeTheirPlaceAndAPlainHeaderStaysOnTopOfItsRows)
{
    rows->sections = {numbered(10, "a"), numbered(10, "b")};
    rows->headerTitles = {"A", "B"};
    rows->headerHeight = 30;
    attach();

    // Section 0 takes 30 for its header plus 10 × 44 for rows, so section 1's header starts at 470
    // and its first row at 500.
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 470, 320, 30}));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, 500, 320, 44}));
    auto header = table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    // The header is expected to carry its title in a Label as its first subview.
    auto label = std::dynamic_pointer_cast<Label>(header->subviews().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "A");

    struct Case {
        double offset;
        double headerY;  // where the first section's header is drawn
    } cases[] = {
        {0, 0},
        {200, 200},         // floats over its own rows
        {470 - 30, 440},    // just reaches the next header
        {470 - 10, 440},    // pushed up by it: it ends where the next one begins
    };
    // The header stays at the top of the visible area while its rows scroll under it, until it
    // would overlap section 1's header at 470. Then it is held so that it ends at 470: at offset
    // 460 it sits at 440.
    for (const auto& c : cases) {
        table->setContentOffset({0, c.offset});
        EXPECT_EQ(header->frame().y(), c.headerY) << "at offset " << c.offset;
    }

    // Without a height from the delegate, a titled header gets the standard height and an
    // untitled one none.
    rows->headerHeight = -1;
    rows->headerTitles = {"A"};
    // After the reload, section 0 has a title, while section 1, past the end of the titles list,
    // has none.
    table->reloadData();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 22);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0);
}

TEST_F(TableViewTest, InsertedAndDeletedRowsMoveTheCellsOnScreenAndKeepSelection)
{
    rows->sections = {numbered(20)};
    attach();
    // Cell identity is tracked to show that updates move existing cells instead of making new
    // ones.
    auto cellOfRow3 = table->cellForRowAtIndexPath({0, 3});
    table->selectRowAtIndexPath({0, 5}, false, TableViewScrollPosition::None);

    auto& list = rows->sections[0];
    // The data source is changed first and the table told after, so its counts agree with the
    // update.
    list.erase(list.begin() + 1);
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cellOfRow3) << "the same cell moves up one row";
    // Old row 3 is now row 2, at 2 × 44 = 88. The selection at 5 moves to 4, and the content
    // shrinks to 19 rows.
    EXPECT_EQ(cellOfRow3->frame().y(), 88);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_EQ(table->contentSize().height, 19 * 44);

    list.insert(list.begin(), "new");
    // Inserting at 0 shifts everything back down, so the tracked cell returns to row 3 and the
    // selection to row 5.
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({0, 0})), "new");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), cellOfRow3);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->alpha(), 1) << "the model value is final at once";
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    // Lets the fade finish before the batched update below.
    RunLoop::main().advance(1);

    // Both at once: row 0 goes and a row comes in at 2 (of the new list); the others shift.
    auto cellOfNew = table->cellForRowAtIndexPath({0, 0});
    auto cellOfRow1 = table->cellForRowAtIndexPath({0, 1});
    list.erase(list.begin());
    list.insert(list.begin() + 2, "middle");
    // Inside beginUpdates/endUpdates the deletion uses the old list's indexes and the insertion
    // the new list's, and both take effect at endUpdates.
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None);
    table->insertRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), cellOfNew) << "nothing moves before endUpdates";
    table->endUpdates();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), cellOfRow1);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({0, 2})), "middle");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), cellOfRow3);
    // Deleting row 0 takes the selection from 5 to 4; inserting at 2, before it, brings it back to
    // 5.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(textOf(table->cellForRowAtIndexPath({0, r})), list[static_cast<std::size_t>(r)]);
    RunLoop::main().advance(1);

    // A data source that forgot to change: the table reloads from what it says, not crashing.
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({0, 0})), "row 0");
    // Index 99 is out of range; the count stays 20.
    table->insertRowsAtIndexPaths({{0, 99}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegateButADragDoesNot)
{
    rows->sections = {numbered(30)};
    attach();

    // Row 2 spans 88..132, so y 98 hits it. The table sits at the window's origin, so window and
    // table points agree.
    test::tapAt({100, 44 * 2 + 10});
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    test::tapAt({100, 44 * 4 + 10});
    EXPECT_EQ(rows->selected.back(), (IndexPath{0, 4}));
    // Tapping another row deselects the first, and the delegate hears of both.
    EXPECT_EQ(rows->deselected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    // A drag that starts on a row scrolls; the row is neither selected nor left highlighted.
    test::dragAlong(*window, test::linePath({100, 300}, {100, 200}), 1.0 / 60, 0.5);
    EXPECT_EQ(table->contentOffset().y, 100);
    EXPECT_EQ(rows->selected.size(), 2u);
    for (auto& cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());

    // By program, the delegate is not told.
    table->selectRowAtIndexPath({0, 7}, false, TableViewScrollPosition::None);
    table->deselectRowAtIndexPath({0, 7}, false);
    // Neither count changed from the programmatic select and deselect.
    EXPECT_EQ(rows->selected.size(), 2u);
    EXPECT_EQ(rows->deselected.size(), 1u);

    // With selection off, a tap reaches no delegate call.
    table->setAllowsSelection(false);
    test::tapAt({100, 300});
    EXPECT_EQ(rows->selected.size(), 2u);
}

TEST_F(TableViewTest, ScrollToRowPlacesTheRowWhereAsked)
{
    rows->sections = {numbered(50)};
    // Insets of 64 at the top and 49 at the bottom leave 327 visible points.
    table->setContentInset({64, 0, 49, 0});
    attach();
    // Visible height 440 - 64 - 49 = 327; row 20 spans 880..924.
    struct Case {
        TableViewScrollPosition position;
        double start;
        double expected;
    } cases[] = {
        {TableViewScrollPosition::Top, -64, 880 - 64},
        {TableViewScrollPosition::Bottom, -64, 924 - 440 + 49},
        {TableViewScrollPosition::Middle, -64, 902 - 64 - 327.0 / 2},
        {TableViewScrollPosition::None, -64, 924 - 440 + 49},  // just into view from above
        {TableViewScrollPosition::None, 2000, 880 - 64},       // ... from below
        {TableViewScrollPosition::None, 700, 700},             // already in view
    };
    // Top aligns row 20's top with the inset edge: 880 - 64 = 816. Bottom aligns its bottom with
    // 391 from the view's top: 924 - 391 = 533. Middle centers 902 in the visible 327: 902 - 64 -
    // 163.5 = 674.5. None moves least: like Bottom from above, like Top from below, not at all if
    // already visible.
    for (const auto& c : cases) {
        table->setContentOffset({0, c.start});
        table->scrollToRowAtIndexPath({0, 20}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected) << "position " << static_cast<int>(c.position);
    }
    table->scrollToRowAtIndexPath({0, 49}, TableViewScrollPosition::Top, false);
    // Top for row 49 would need 2156 - 64 = 2092, past the end. The offset stops at 2200 + 49 -
    // 440 = 1809 instead.
    EXPECT_EQ(table->contentOffset().y, 50 * 44 + 49 - 440) << "never past the end";

    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, true);
    RunLoop::main().advance(1);
    EXPECT_EQ(table->contentOffset().y, -64);
    // Section 3 does not exist, so the call leaves the offset where it was.
    table->scrollToRowAtIndexPath({3, 0}, TableViewScrollPosition::Top, false);  // no such row
    EXPECT_EQ(table->contentOffset().y, -64);
}

TEST_F(TableViewTest, RowAtPointFindsTheRowUnderIt)
{
    rows->sections = {numbered(3), numbered(3)};
    rows->headerTitles = {"A", "B"};
    rows->headerHeight = 20;
    // Row 1 of each section has height 0.
    rows->height = [](const IndexPath& ip) { return ip.row == 1 ? 0.0 : 40.0; };  // a hidden row
    attach();
    // Section 0: header 0..20, rows 20..60, (60), 60..100; section 1: header 100..120, rows ...
    struct Case {
        double y;
        std::optional<IndexPath> expected;
    } cases[] = {
        {10, std::nullopt},  // a header
        {20, IndexPath{0, 0}},
        {59.5, IndexPath{0, 0}},
        {60, IndexPath{0, 2}},  // the row of no height is never found
        {130, IndexPath{1, 0}},
        {500, std::nullopt},
        {-5, std::nullopt},
    };
    // Row spans are half-open: 59.5 still lies in row 0, while 60 belongs to row 2. Section 1's
    // header covers 100..120 and its row 0 covers 120..160, so 130 finds {1, 0}; the content ends
    // at 200.
    for (const auto& c : cases)
        EXPECT_EQ(table->indexPathForRowAtPoint({100, c.y}), c.expected) << "at y " << c.y;
    // A zero-height row gets no cell.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), nullptr);
}

TEST_F(TableViewTest, TableHeaderHeightIsTakenWhenTheHeaderIsSet)
{
    rows->sections = {numbered(5)};
    attach();
    auto header = View::create({0, 0, 320, 100});
    // The header's height is read when it is set, so rows start at 100.
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 100);

    header->setHeight(150);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 100) << "changing the frame alone does not move the rows";
    // Setting the same view again picks up its new height of 150, moving both row rects and their
    // cells.
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 150);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame().y(), 150);
    EXPECT_EQ(table->contentSize().height, 150 + 5 * 44);

    auto footer = View::create({0, 0, 320, 30});
    table->setTableFooterView(footer);
    // The footer is placed right after the last row, at 150 + 220 = 370, and adds its 30 to the
    // content height.
    EXPECT_EQ(footer->frame(), (Rect{0, 150 + 5 * 44, 320, 30}));
    EXPECT_EQ(table->contentSize().height, 150 + 5 * 44 + 30);
}

TEST_F(TableViewTest, AnEmptyFooterHidesTheSeparatorsBelowTheLastRow)
{
    rows->sections = {numbered(2)};
    attach();
    // Below two rows, a plain list goes on drawing separators every row height.
    auto lineAt = [&](double y) {
        // Rendered at scale 2, so point y maps to pixel row 2y. A red component below 0.9 counts
        // as a separator.
        auto surface = renderView(*table, 2);
        Color c = pixelAt(surface.get(), 200, static_cast<int>(y * 2));
        return c.r < 0.9;
    };
    // The filler separator one row past the last, half a point above 3 × 44; ten points above it
    // nothing is drawn.
    double fillerLine = 3 * 44 - 0.5;
    EXPECT_TRUE(lineAt(fillerLine));
    EXPECT_TRUE(lineAt(2 * 44 - 0.5)) << "the last row's own separator";
    EXPECT_FALSE(lineAt(fillerLine - 10));

    auto empty = View::create();
    // A footer created without a frame ends the list: filler separators disappear, and the last
    // row's own separator stays.
    table->setTableFooterView(empty);
    EXPECT_FALSE(lineAt(fillerLine));
    EXPECT_TRUE(lineAt(2 * 44 - 0.5));
}

TEST_F(TableViewTest, ReloadedSectionFadesItsOldCellsOutAndTheNewOnesIn)
{
    rows->sections = {numbered(3, "a"), numbered(3, "b")};
    attach();
    auto old = table->cellForRowAtIndexPath({1, 0});
    auto other = table->cellForRowAtIndexPath({0, 0});
    rows->sections[1] = {"x", "y"};
    // Section 1 shrinks to two rows and is reloaded with a fade.
    table->reloadSections({1}, TableViewRowAnimation::Fade);

    auto fresh = table->cellForRowAtIndexPath({1, 0});
    EXPECT_NE(fresh, old);
    EXPECT_EQ(textOf(fresh), "x");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), other) << "other sections keep their cells";
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    // The replaced cell stays a subview until its fade ends and is removed after. The new cell's
    // presentationAlpha climbs through the fade while its model alpha is already final.
    EXPECT_EQ(old->superview(), table) << "the old cell stays while it fades";
    RunLoop::main().advance(0.15);
    EXPECT_GT(fresh->presentationAlpha(), 0);
    EXPECT_LT(fresh->presentationAlpha(), 1);
    RunLoop::main().advance(1);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(fresh->presentationAlpha(), 1);
}

TEST_F(TableViewTest, BadAnswersFromTheDataSourceGiveEmptyRowsNotACrash)
{
    // Answers badly in several ways: a null cell, a dequeue of an unregistered identifier, one
    // cell returned for two rows, and a negative row count.
    class Faulty : public TableViewDataSource {
    public:
        std::shared_ptr<TableViewCell> shared = TableViewCell::create();
        int numberOfSectionsInTableView(TableView&) override { return 2; }
        int numberOfRowsInSection(TableView&, int s) override { return s == 0 ? 4 : -4; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
        {
            if (ip.row == 0)
                return nullptr;
            if (ip.row == 1)
                return table.dequeueReusableCellWithIdentifier("never registered", ip);
            return shared;  // the same cell for rows 2 and 3
        }
    };
    auto faulty = std::make_shared<Faulty>();
    table->setDataSource(faulty);
    // The negative count for section 1 is read as 0.
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    auto cells = table->visibleCells();
    // Section 0's four rows each get a distinct cell on the table, despite the null and repeated
    // answers.
    ASSERT_EQ(cells.size(), 4u);
    std::set<TableViewCell*> distinct;
    for (auto& cell : cells) {
        EXPECT_EQ(cell->superview(), table);
        distinct.insert(cell.get());
    }
    EXPECT_EQ(distinct.size(), 4u) << "a cell shown twice would be in two places at once";
    // Row 1's cell keeps the identifier it was dequeued with.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->reuseIdentifier(), "never registered");

    // With the test's owner gone, the reload is expected to find no data source, so the table must
    // not keep it alive.
    faulty.reset();  // the data source goes away
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
}

TEST_F(TableViewTest, ATableScreenServesItsOwnTable)
{
    class Languages : public TableViewController {
    public:
        static std::shared_ptr<Languages> create() { return std::shared_ptr<Languages>(new Languages); }
        std::vector<std::string> names{"简体中文", "English", "བོད་ཡིག"};
        int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& ip) override
        {
            auto cell = TableViewCell::create();
            cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)]);
            return cell;
        }
    };
    auto screen = Languages::create();
    auto table = screen->tableView();
    ASSERT_NE(table, nullptr);
    // The controller's own table has the controller as its data source.
    EXPECT_EQ(table->dataSource(), screen);
    // Appearing loads the rows.
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({0, 1})), "English");

    table->selectRowAtIndexPath({0, 1}, false, TableViewScrollPosition::None);
    screen->beginAppearanceTransition(false, false);  // a pushed screen covers it ...
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(true, false);  // ... and goes again
    // The selection is already cleared when the screen begins to appear again, before the
    // transition ends.
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
}

TEST_F(TableViewTest, AValueOneCellKeepsItsCaptionWholeAndGivesTheDetailWhatIsLeft)
{
    struct Case {
        const char* detail;
        int lines;
    };
    // A short detail sits at the right edge; a long one wraps beside the caption.
    const Case cases[] = {{"周明", 1},
                          {"周末在湖边摆摊卖自己烤的面包和咖啡，欢迎路过的朋友来坐坐，顺便聊聊摄影和徒步的路线", 3}};
    // -1 until the first case records the detail's right edge; later cases must end at the same
    // edge.
    double right = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        auto cell = TableViewCell::create(TableViewCellStyle::Value1, "Cell");
        cell->setFrame({0, 0, 320, 90});
        cell->textLabel()->setText("介绍");
        cell->detailTextLabel()->setText(c.detail);
        cell->detailTextLabel()->setNumberOfLines(c.lines);
        cell->layoutIfNeeded();
        auto caption = cell->textLabel();
        auto detail = cell->detailTextLabel();
        // The caption gets at least its natural width, even when the detail is long.
        EXPECT_GE(caption->frame().width(), caption->sizeThatFits({1000, 90}).width) << "the caption is not cut";
        EXPECT_GE(detail->frame().minX(), caption->frame().maxX());
        if (right >= 0) {
            EXPECT_EQ(detail->frame().maxX(), right);
        }
        right = detail->frame().maxX();
        const double shown = detail->sizeThatFits({detail->frame().width(), 90}).height;
        // Shown height divided by line height gives the line count, allowed half a line of slack.
        EXPECT_NEAR(shown / detail->font()->lineHeight(), c.lines, 0.5);
    }
}

}  // namespace
