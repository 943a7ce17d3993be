// When a list builds its rows, and what is left of it when a data source throws while it does.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/UITest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pf;

namespace {

// A list screen's data as screens keep it: the counts come from `shown`, the rows are read
// with at(), which throws for a row the screen has dropped without telling its list.
struct ScreenData {
    std::vector<std::string> rows;
    std::vector<IndexPath> selected;
    const std::string& at(int row) const
    {
        if (row < 0 || row >= static_cast<int>(rows.size()))
            throw std::out_of_range("row " + std::to_string(row) + " is gone");
        return rows[static_cast<std::size_t>(row)];
    }
};

class TableData : public TableViewDataSource, public TableViewDelegate, public ScreenData {
public:
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row", ip);
        cell->textLabel()->setText(at(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class GridData : public CollectionViewDataSource, public CollectionViewDelegate, public ScreenData {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& grid, const IndexPath& ip) override
    {
        auto cell = grid.dequeueReusableCellWithReuseIdentifier("item", ip);
        auto label = cell->contentView()->subviews().empty()
                         ? Label::create({0, 0, 100, 40})
                         : std::dynamic_pointer_cast<Label>(cell->contentView()->subviews().front());
        label->setText(at(ip.item()));
        cell->contentView()->addSubview(label);
        return cell;
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { selected.push_back(ip); }
};

std::vector<std::string> named(const std::string& prefix, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

// The texts of the cells a list has in its view tree now, top to bottom, without asking the
// list anything (a question would build a waiting reload).
// The text a cell shows: that of the first label in it.
std::string labelText(const std::shared_ptr<View>& view)
{
    for (auto& label : test::findViews<Label>(view))
        if (!label->text().empty())
            return label->text();
    return {};
}

template <class Cell>
std::vector<std::string> cellTexts(const View& list)
{
    std::vector<std::pair<double, std::string>> found;
    for (auto& sub : list.subviews())
        if (auto cell = std::dynamic_pointer_cast<Cell>(sub); cell && !cell->isHidden())
            found.emplace_back(cell->frame().origin.y + cell->frame().origin.x / 1000, labelText(cell));
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

class ListBuildTest : public ::testing::Test {
public:
    void SetUp() override
    {
        RunLoop::main().useManualClock(1000);
        window = Window::create();
        window->makeKeyAndVisible();

        table = TableView::create({0, 0, 320, 220});  // five rows of 44 in view
        table->registerClass<TableViewCell>("row");
        tableData = std::make_shared<TableData>();
        table->setDataSource(tableData);
        table->setDelegate(tableData);
        window->addSubview(table);

        auto layout = CollectionViewFlowLayout::create();
        layout->setItemSize({100, 40});
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        grid = CollectionView::create({0, 240, 100, 200}, layout);  // one column, five in view
        grid->registerClass<CollectionViewCell>("item");
        gridData = std::make_shared<GridData>();
        grid->setDataSource(gridData);
        grid->setDelegate(gridData);
        window->addSubview(grid);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<TableData> tableData;
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<GridData> gridData;
};

// A screen drops its rows without a reload (a new search is under way) and the person drags:
// the list asks for a row that is gone and the data source throws. The list must come out of
// it whole: once the answer is in and the screen reloads, the new rows are drawn.
TEST_F(ListBuildTest, AListSurvivesADataSourceThatThrowsAndTheNextReloadDraws)
{
    tableData->rows = named("person ", 20);
    gridData->rows = named("photo ", 20);
    table->reloadData();
    grid->reloadData();
    window->layoutIfNeeded();
    ASSERT_EQ(cellTexts<TableViewCell>(*table).size(), 5u);
    ASSERT_EQ(cellTexts<CollectionViewCell>(*grid).size(), 5u);

    tableData->rows.clear();
    gridData->rows.clear();
    EXPECT_THROW(table->setContentOffset({0, 300}), std::out_of_range);
    EXPECT_THROW(grid->setContentOffset({0, 300}), std::out_of_range);

    tableData->rows = named("request ", 11);
    gridData->rows = named("picture ", 11);
    table->reloadData();
    grid->reloadData();
    RunLoop::main().runUntilIdle();
    table->setContentOffset({0, 0});
    grid->setContentOffset({0, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(cellTexts<TableViewCell>(*table), named("request ", 5));
    EXPECT_EQ(cellTexts<CollectionViewCell>(*grid), named("picture ", 5));
    // Scrolling on places the rows further down.
    table->setContentOffset({0, 44 * 11 - 220});
    EXPECT_EQ(cellTexts<TableViewCell>(*table).back(), "request 10");
    grid->setContentOffset({0, 40 * 11 - 200});
    EXPECT_EQ(cellTexts<CollectionViewCell>(*grid).back(), "picture 10");
}

// A screen that reloads and then changes its data in the same turn (draws a new pair of
// recommendations) shows the data as it stands when the turn ends, and a tap acts on that.
TEST_F(ListBuildTest, RowsAreBuiltFromTheDataAsItStandsWhenTheTurnEnds)
{
    tableData->rows = {"old 0", "old 1"};
    gridData->rows = {"old 0", "old 1"};
    window->layoutIfNeeded();

    table->reloadData();
    grid->reloadData();
    tableData->rows = {"new 0", "new 1", "new 2"};
    gridData->rows = {"new 0", "new 1", "new 2"};
    RunLoop::main().runUntilIdle();  // the turn ends; nobody has asked the lists anything
    EXPECT_EQ(cellTexts<TableViewCell>(*table), (std::vector<std::string>{"new 0", "new 1", "new 2"}));
    EXPECT_EQ(cellTexts<CollectionViewCell>(*grid), (std::vector<std::string>{"new 0", "new 1", "new 2"}));

    // A tap that comes before the turn is over lands on the rows built from the new data too.
    table->reloadData();
    grid->reloadData();
    tableData->rows = {"newer 0", "newer 1"};
    gridData->rows = {"newer 0", "newer 1"};
    ASSERT_TRUE(test::tapAt({160, 44 + 22}));
    ASSERT_TRUE(test::tapAt({50, 240 + 40 + 20}));
    EXPECT_EQ(tableData->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(gridData->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(cellTexts<TableViewCell>(*table), (std::vector<std::string>{"newer 0", "newer 1"}));
    EXPECT_EQ(cellTexts<CollectionViewCell>(*grid), (std::vector<std::string>{"newer 0", "newer 1"}));
}

// Every question about the rows, asked in the turn of the reload, is answered from the data
// as it stands when asked, not from the rows built before the reload.
TEST_F(ListBuildTest, AQuestionAboutTheRowsBuildsAWaitingReloadFirst)
{
    struct Case {
        const char* question;
        std::function<void(ListBuildTest&)> ask;
    };
    const std::vector<Case> cases = {
        {"number of rows", [](ListBuildTest& t) {
             EXPECT_EQ(t.table->numberOfRowsInSection(0), 3);
             EXPECT_EQ(t.grid->numberOfItemsInSection(0), 3);
         }},
        {"cell for a row", [](ListBuildTest& t) {
             EXPECT_EQ(labelText(t.table->cellForRowAtIndexPath({0, 2})), "new 2");
             EXPECT_EQ(labelText(t.grid->cellForItemAtIndexPath({0, 2})), "new 2");
         }},
        {"visible cells", [](ListBuildTest& t) {
             EXPECT_EQ(t.table->visibleCells().size(), 3u);
             EXPECT_EQ(t.grid->indexPathsForVisibleItems().size(), 3u);
         }},
        {"rects and points", [](ListBuildTest& t) {
             EXPECT_EQ(t.table->rectForRowAtIndexPath({0, 2}), (Rect{0, 88, 320, 44}));
             EXPECT_EQ(t.table->indexPathForRowAtPoint({10, 100}), (IndexPath{0, 2}));
             EXPECT_EQ(t.grid->indexPathForItemAtPoint({10, 100}), (IndexPath{0, 2}));
         }},
        {"content size", [](ListBuildTest& t) {
             EXPECT_EQ(t.table->contentSize().height, 3 * 44);
             EXPECT_EQ(t.grid->contentSize().height, 3 * 40);
         }},
        {"selection", [](ListBuildTest& t) {
             t.table->selectRowAtIndexPath({0, 2}, false, TableViewScrollPosition::None);
             EXPECT_TRUE(t.table->cellForRowAtIndexPath({0, 2})->isSelected());
             t.grid->selectItemAtIndexPath({0, 2}, false);
             EXPECT_TRUE(t.grid->cellForItemAtIndexPath({0, 2})->isSelected());
         }},
        {"a hit test", [](ListBuildTest& t) {
             // The cell under the point, whichever of its views the point falls on.
             auto cellHit = [](const std::shared_ptr<View>& hit) {
                 for (auto v = hit; v; v = v->superview())
                     if (std::dynamic_pointer_cast<TableViewCell>(v) || std::dynamic_pointer_cast<CollectionViewCell>(v))
                         return labelText(v);
                 return std::string("(no cell)");
             };
             EXPECT_EQ(cellHit(t.table->hitTest({10, 100})), "new 2");
             EXPECT_EQ(cellHit(t.grid->hitTest({10, 100})), "new 2");
         }},
        {"a picture of the window", [](ListBuildTest& t) {
             test::render(*t.window);
             EXPECT_EQ(cellTexts<TableViewCell>(*t.table), (std::vector<std::string>{"new 0", "new 1", "new 2"}));
             EXPECT_EQ(cellTexts<CollectionViewCell>(*t.grid), (std::vector<std::string>{"new 0", "new 1", "new 2"}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        tableData->rows = {"old 0", "old 1"};
        gridData->rows = {"old 0", "old 1"};
        table->reloadData();
        grid->reloadData();
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(cellTexts<TableViewCell>(*table).size(), 2u);

        table->reloadData();
        grid->reloadData();
        tableData->rows = {"new 0", "new 1", "new 2"};
        gridData->rows = {"new 0", "new 1", "new 2"};
        c.ask(*this);
    }
}

}  // namespace
