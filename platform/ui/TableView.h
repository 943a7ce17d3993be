#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewItems.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pf {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// Where a table's rows come from. Every method is optional; a table without a data source
// shows no rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) { return 0; }
    // A cell for the row; usually a dequeued one. None gives an empty cell and a log line.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return nullptr;
    }
    // A plain header or footer with this text when the delegate gives no view (empty: none).
    virtual std::string titleForHeaderInSection(TableView& tableView, int section) { return {}; }
    virtual std::string titleForFooterInSection(TableView& tableView, int section) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return true; }
    // The user confirmed a deletion (or an insertion); the data source changes its rows and
    // tells the table.
    virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath)
    {
    }
};

// How a table's rows look and what happens when they are touched. Every method is optional;
// the defaults take the table's own properties (rowHeight, sectionHeaderHeight ...).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView& tableView, int section);
    virtual double heightForFooterInSection(TableView& tableView, int section);
    // A view to show as the section's header or footer (a cell will do).
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int section) { return nullptr; }
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {}
    virtual void didEndDisplayingCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {}
    virtual bool shouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return true; }
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
};

// A vertical list of rows in sections, with section headers and footers and a header and
// footer for the whole table. Row heights are asked of the delegate for every row when the
// data is loaded; cells are asked of the data source only for the rows in view, and cells
// that scroll out of view wait under their reuse identifier to be dequeued again.
class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> create(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    void setDelegate(const std::weak_ptr<TableViewDelegate>& delegate);

    // Defaults for rows, headers and footers the delegate does not size.
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // Negative: the automatic height (a titled or given header gets the standard height; an
    // empty one none in a plain table, a gap in a grouped one).
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);

    // Reuse.
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    // Registers a cell class that has `create(TableViewCellStyle, identifier)`.
    template <typename Cell>
    void registerClass(const std::string& identifier)
    {
        registerCell(identifier, [identifier] { return Cell::create(TableViewCellStyle::Default, identifier); });
    }
    // A waiting cell of that identifier, or none (the caller makes one).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // A waiting cell, or a new one from the registered factory; never none (an identifier
    // nobody registered gives a default cell and a log line).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);

    // Loading. The rows are built from the data as it stands when the turn ends (at the next
    // layout), or at once when something asks about them first: a screen may change its data
    // after the reload in the same turn.
    void reloadData();
    void reloadSections(const std::set<int>& sections, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // The data source has already changed; the table checks the new counts against the
    // change and, if they disagree, reloads everything (with a log line) instead of failing.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // Changes between these two are applied together at the end; heights are asked again.
    void beginUpdates();
    void endUpdates();

    // Geometry (content coordinates).
    int numberOfSections();
    int numberOfRowsInSection(int section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    Rect rectForSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    // The cell on screen for that row, or none.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool value) { allowsSelection_ = value; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool value) { allowsSelectionDuringEditing_ = value; }
    // By program: the delegate is not told.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow();
    std::vector<IndexPath> indexPathsForSelectedRows();
    // What a tap on a row does: selects it (and deselects the others) and tells the delegate.
    void userSelectRowAtIndexPath(const IndexPath& indexPath);

    // Editing.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // Asks the data source to delete (or insert) the row, when it may be edited.
    void commitEditingStyle(TableViewCellEditingStyle style, const IndexPath& indexPath);

    // Header and footer of the whole table. Their heights are taken when they are set: set
    // the view again after changing its height.
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View>& view);

    // Separators between rows. A plain table without a footer view also draws them in the
    // empty space below its last row, as lists do; an (empty) footer view hides those.
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& margins) { layoutMargins_ = margins; }

    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;
    std::shared_ptr<View> hitTest(Point point) override;

    // Used by the cells.
    void cellTouchBegan(TableViewCell& cell);
    void cellTouchEnded(TableViewCell& cell, bool inside);

protected:
    TableView(const Rect& frame, TableViewStyle style);
    void visibleRectDidChange() override;
    void contentWanted() override { buildWaitingReload(); }

private:
    struct SectionLayout {
        double headerY = 0, headerHeight = 0;
        double footerY = 0, footerHeight = 0;
        std::vector<double> rowY, rowHeight;
        int rows() const { return static_cast<int>(rowY.size()); }
        double end() const { return footerY + footerHeight; }
    };
    struct Supplementary {
        std::shared_ptr<View> view;
        bool fromTitle = false;
    };

    void ensureLoaded();
    // Builds a reload that waits for the end of the turn now. Only that: a list never loaded
    // keeps its zero size and no cells until its first layout, so that its screen can finish
    // setting it up first.
    void buildWaitingReload()
    {
        if (reloadWaiting_)
            ensureLoaded();
    }
    // Asks the data source for everything again and places the rows in view.
    void build();
    std::vector<int> queryRowCounts();
    void computeLayout(const std::vector<int>& rowCounts);
    // Asks the heights again and places what is on screen; the counts must not have changed.
    void relayout(bool animated);
    void tile();
    void placeSupplementaries(bool header);
    std::shared_ptr<View> makeSupplementary(int section, bool header);
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void recycle(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath);
    void discardAllCells();
    void applyRowChanges(std::vector<IndexPath> deleted, std::vector<IndexPath> inserted,
                         TableViewRowAnimation animation);
    void fadeOut(const std::shared_ptr<View>& view);
    void applyCellAppearance(TableViewCell& cell);
    bool isValid(const IndexPath& indexPath) const;
    // The layout of a section (loading first), or none for a section out of range.
    const SectionLayout* sectionLayout(int section);
    void positionTableHeaderAndFooter();
    void setTableEdgeView(std::shared_ptr<View>& slot, double& height, const std::shared_ptr<View>& view);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_ = -1;
    double sectionFooterHeight_ = -1;

    bool loaded_ = false;
    bool reloadWaiting_ = false;  // reloadData was called and the build has not run yet
    bool tiling_ = false;
    int updateDepth_ = 0;
    std::vector<IndexPath> pendingDeleted_, pendingInserted_;
    TableViewRowAnimation pendingAnimation_ = TableViewRowAnimation::None;
    std::vector<SectionLayout> sections_;
    double sectionsTop_ = 0;
    double layoutWidth_ = -1;

    std::map<std::string, CellFactory> factories_;
    items::ReusePool<TableViewCell> reusePool_;
    items::VisibleCells<TableViewCell> visibleCells_;
    std::map<int, Supplementary> headers_, footers_;
    std::set<IndexPath> fadeInRows_;
    std::set<int> fadeInSections_;

    items::Selection selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::shared_ptr<View> tableHeaderView_, tableFooterView_;
    double tableHeaderHeight_ = 0, tableFooterHeight_ = 0;

    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    EdgeInsets layoutMargins_{8, 15, 8, 15};
};

}  // namespace pf
