/*
 * A scrolling list of sections of rows, built from a data source and sized by a delegate.
 * reloadData marks the list unloaded and schedules a build; build asks for the row counts,
 * computeLayout stores the top and height of every section header, row and footer in sections_ and
 * sets the content size, and tile then makes cells only for rows that meet the visible bounds,
 * recycling the others into reusePool_ by reuse identifier. Headers and footers are cached per
 * section in headers_ and footers_ and placed by placeSupplementaries; in the plain style the
 * headers float. Row inserts, deletes and reloads carry the visible cells and the selection over
 * to their new index paths, and fall back to a full build when the data source's counts disagree.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Animation.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pf {

namespace {

// The length of every fade and frame animation in this file.
constexpr double kAnimationDuration = 0.3;
// Automatic header and footer heights: a plain title gets 22, a grouped title 38, and a grouped
// section with no view still gets an 18 gap.
constexpr double kStandardHeaderHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedGap = 18;

// A height from a delegate, made safe to lay out with.
double sane(double h)
{
    // NaN, the infinities and negatives become 0, and huge values are capped: sane(-5) = 0,
    // sane(2e9) = 1e7.
    if (!std::isfinite(h) || h < 0)
        return 0;
    return std::min(h, 1e7);
}

}  // namespace

// ---- delegate defaults ----

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    // The defaults return the table's own values, so a delegate that overrides only some of these
    // keeps the table's values for the others.
    return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int)
{
    // This may be negative, which computeLayout takes as an automatic height.
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int)
{
    return tableView.sectionFooterHeight();
}

// ---- making ----

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style)
{
    return std::shared_ptr<TableView>(new TableView(frame, style));
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    // Lists bounce even when they are shorter than the screen, so they can always be pulled.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::groupTableViewBackground() : Color::white());
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource)
{
    // New data invalidates the built rows; they are built again at the next layout or query.
    dataSource_ = dataSource;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(const std::weak_ptr<TableViewDelegate>& delegate)
{
    tableDelegate_ = delegate;
    // The same object is also the scroll view's delegate, so it gets the scroll callbacks too.
    ScrollView::setDelegate(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    // Row heights are made sane at once; header and footer heights are kept as given, because a
    // negative one means automatic.
    rowHeight_ = sane(height);
    if (loaded_)
        relayout(false);
}

void TableView::setSectionHeaderHeight(double height)
{
    sectionHeaderHeight_ = height;
    if (loaded_)
        relayout(false);
}

void TableView::setSectionFooterHeight(double height)
{
    sectionFooterHeight_ = height;
    if (loaded_)
        relayout(false);
}

// ---- reuse ----

void TableView::registerCell(const std::string& identifier, CellFactory factory)
{
    // A second factory for the same identifier replaces the first.
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    // Only the reuse pool: nothing is made here.
    return reusePool_.take(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath&)
{
    // The pool comes first, then the registered factory, and last a Default style cell, after a
    // message to stderr.
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto factory = factories_.find(identifier);
    if (factory != factories_.end() && factory->second) {
        if (auto cell = factory->second())
            return cell;
        std::fprintf(stderr, "table view: the cell factory of \"%s\" made no cell\n", identifier.c_str());
    } else {
        std::fprintf(stderr, "table view: no cell is registered as \"%s\"\n", identifier.c_str());
    }
    return TableViewCell::create(TableViewCellStyle::Default, identifier);
}

// ---- loading and layout ----

void TableView::ensureLoaded()
{
    // Every query that calls this builds a waiting reload first; once built, it does nothing until
    // the next reload.
    if (!loaded_)
        build();
}

std::vector<int> TableView::queryRowCounts()
{
    std::vector<int> counts;
    auto ds = dataSource();
    // Without a data source the list has no sections.
    if (!ds)
        return counts;
    int sections = items::saneCount(ds->numberOfSectionsInTableView(*this), "table view", "sections");
    counts.reserve(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s)
        counts.push_back(items::saneCount(ds->numberOfRowsInSection(*this, s), "table view", "rows"));
    return counts;
}

// Stacks each section's header, rows and footer below the table header. For example, with a table
// header of 44, a section header of 22, two rows of 44 and no footer: headerY = 44, rowY = 66 and
// 110, footerY = 154, and the content height is 154 plus the table footer height.
void TableView::computeLayout(const std::vector<int>& rowCounts)
{
    auto del = delegate();
    auto ds = dataSource();
    sections_.assign(rowCounts.size(), {});
    double y = tableHeaderHeight_;
    sectionsTop_ = y;
    auto supplementaryHeight = [&](int s, bool header) {
        double h = del ? (header ? del->heightForHeaderInSection(*this, s) : del->heightForFooterInSection(*this, s))
                       : (header ? sectionHeaderHeight_ : sectionFooterHeight_);
        // Non-negative heights are used as they are; NaN and infinities go through sane and give
        // 0, and only a finite negative height reaches the automatic case below.
        if (!std::isfinite(h) || h >= 0)
            return sane(h);
        // Automatic: a given view keeps its own height, a title gets the standard one.
        auto& cache = header ? headers_ : footers_;
        std::shared_ptr<View> view;
        if (auto it = cache.find(s); it != cache.end())
            view = it->second.view;
        else if ((view = makeSupplementary(s, header)))
            cache[s] = {view, false};
        // A view with a frame height of 30 keeps 30; the title box from makeSupplementary has
        // height 0 and gets the standard height; with no view at all only the grouped style leaves
        // a gap.
        if (view && view->frame().height() > 0)
            return view->frame().height();
        if (view)
            return style_ == TableViewStyle::Grouped ? kGroupedTitleHeight : kStandardHeaderHeight;
        return style_ == TableViewStyle::Grouped ? kGroupedGap : 0.0;
    };
    for (std::size_t i = 0; i < rowCounts.size(); ++i) {
        int s = static_cast<int>(i);
        SectionLayout& sec = sections_[i];
        sec.headerY = y;
        sec.headerHeight = supplementaryHeight(s, true);
        y += sec.headerHeight;
        sec.rowY.resize(static_cast<std::size_t>(rowCounts[i]));
        sec.rowHeight.resize(static_cast<std::size_t>(rowCounts[i]));
        for (int r = 0; r < rowCounts[i]; ++r) {
            double h = del ? del->heightForRowAtIndexPath(*this, {s, r}) : rowHeight_;
            sec.rowY[static_cast<std::size_t>(r)] = y;
            sec.rowHeight[static_cast<std::size_t>(r)] = sane(h);
            y += sane(h);
        }
        sec.footerY = y;
        sec.footerHeight = supplementaryHeight(s, false);
        y += sec.footerHeight;
    }
    (void)ds;
    // Remembered so a later width change is noticed by visibleRectDidChange and layoutSubviews and
    // the rows are laid out again.
    layoutWidth_ = bounds().width();
    {
        // tiling_ is held while the content size changes, so the visible-rect callback this may
        // cause returns early instead of tiling against the layout before it is finished.
        items::FlagScope tiling(tiling_);
        setContentSize({bounds().width(), y + tableFooterHeight_});
    }
    positionTableHeaderAndFooter();
}

void TableView::positionTableHeaderAndFooter()
{
    double w = bounds().width();
    if (tableHeaderView_)
        tableHeaderView_->setFrame({0, 0, w, tableHeaderHeight_});
    if (tableFooterView_) {
        // The table footer sits after the last section, or right under the table header when there
        // are no sections.
        double y = sections_.empty() ? sectionsTop_ : sections_.back().end();
        tableFooterView_->setFrame({0, y, w, tableFooterHeight_});
    }
}

void TableView::reloadData()
{
    // The rows are built at the next layout, or before anything asks about them.
    loaded_ = false;
    // Several reloads in one turn schedule only one build, and reloadWaiting_ is cleared by build.
    // If a layout or query builds earlier, the scheduled ensureLoaded finds loaded_ set and does
    // nothing.
    setNeedsLayout();
    // One build serves every reload of the turn.
    if (!reloadWaiting_)
        items::buildAfterTurn(shared(), [this] { ensureLoaded(); });
    reloadWaiting_ = true;
}

void TableView::build()
{
    // Set before the data source is asked anything, so a query from one of its callbacks does not
    // start a second build; such a query sees the sections as they stand.
    loaded_ = true;
    reloadWaiting_ = false;
    discardAllCells();
    selected_.clear();
    computeLayout(queryRowCounts());
    // Content that got shorter does not leave the list scrolled into nothing.
    if (!isDragging() && !isDecelerating()) {
        Point o = contentOffset();
        Point max = maximumContentOffset();
        if (o.y > max.y)
            setContentOffset({o.x, max.y});
    }
    tile();
}

// Heights are asked again while the row counts stay as they are; if the data source's counts
// differ from the laid-out ones, it falls back to a full build.
void TableView::relayout(bool animated)
{
    // Rows not built yet get the heights of the moment when they are.
    if (!loaded_)
        return;
    auto counts = queryRowCounts();
    std::vector<int> current;
    for (auto& s : sections_)
        current.push_back(s.rows());
    // For example, laid-out counts [3, 2] against new counts [3, 3] mean rows were added without
    // an insert, so everything is rebuilt.
    if (counts != current) {
        std::fprintf(stderr, "table view: the row counts changed without an update; reloading\n");
        build();
        return;
    }
    computeLayout(counts);
    auto frameAll = [this] {
        double w = bounds().width();
        for (auto& [ip, cell] : visibleCells_)
            cell->setFrame(rectForRowAtIndexPath(ip));
        (void)w;
    };
    // When animated, the visible cells slide to their new frames.
    if (animated)
        Animation::animateWithDuration(kAnimationDuration, frameAll);
    else
        frameAll();
    tile();
}

void TableView::visibleRectDidChange()
{
    if (!loaded_ || tiling_)
        return;
    // Cells span the full width, so a new width needs new frames, not just new tiling.
    if (bounds().width() != layoutWidth_) {
        relayout(false);
        return;
    }
    tile();
}

void TableView::layoutSubviews()
{
    // Builds a waiting reload, lays the rows out again if the width changed, then tiles.
    ScrollView::layoutSubviews();
    ensureLoaded();
    if (bounds().width() != layoutWidth_)
        relayout(false);
    tile();
}

bool TableView::isValid(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0 &&
           ip.row < sections_[static_cast<std::size_t>(ip.section)].rows();
}

void TableView::tile()
{
    // Guards against re-entry: making cells calls the data source and the delegate, which may
    // scroll or lay out. keep holds the table alive while those callbacks run.
    if (tiling_ || !loaded_)
        return;
    items::FlagScope tiling(tiling_);
    auto keep = shared();
    Rect visible = bounds();
    std::set<IndexPath> wanted;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const SectionLayout& sec = sections_[i];
        // Sections wholly outside the visible rectangle, and empty ones, get no cells.
        if (sec.end() <= visible.minY() || sec.headerY >= visible.maxY() || sec.rows() == 0)
            continue;
        // The first row whose bottom is below the top of the visible rectangle.
        std::size_t r = 0;
        {
            // Binary search over the row bottoms. With rows at 0, 44 and 88, each 44 high, and a
            // visible top of 50: mid = 1 has bottom 88 > 50, so hi = 1; mid = 0 has bottom 44 <=
            // 50, so lo = 1, and row 1 is the first one shown.
            std::size_t lo = 0, hi = sec.rowY.size();
            while (lo < hi) {
                std::size_t mid = (lo + hi) / 2;
                if (sec.rowY[mid] + sec.rowHeight[mid] <= visible.minY())
                    lo = mid + 1;
                else
                    hi = mid;
            }
            r = lo;
        }
        for (; r < sec.rowY.size() && sec.rowY[r] < visible.maxY(); ++r)
            if (sec.rowHeight[r] > 0)
                wanted.insert({static_cast<int>(i), static_cast<int>(r)});
    }
    // Cells no longer wanted are recycled before new ones are made, so the pool can hand them to
    // the data source right away.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath ip = it->first;
        it = visibleCells_.erase(it);
        recycle(cell, ip);
    }
    for (const IndexPath& ip : wanted) {
        if (visibleCells_.count(ip))
            continue;
        auto cell = makeCell(ip);
        visibleCells_[ip] = cell;
    }
    // Headers and footers are placed after the cells, against the same visible rectangle.
    placeSupplementaries(true);
    placeSupplementaries(false);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& ip)
{
    // A missing cell, or one already shown at another row, is replaced with an empty cell so no
    // cell sits at two rows at once.
    std::shared_ptr<TableViewCell> cell;
    if (auto ds = dataSource())
        cell = ds->cellForRowAtIndexPath(*this, ip);
    if (!cell) {
        std::fprintf(stderr, "table view: no cell for row %d of section %d; showing an empty one\n", ip.row,
                     ip.section);
        cell = TableViewCell::create();
    }
    if (visibleCells_.shows(cell)) {
        std::fprintf(stderr, "table view: the cell of row %d of section %d is already shown; using an empty one\n",
                     ip.row, ip.section);
        cell = TableViewCell::create();
    }
    cell->setFrame(rectForRowAtIndexPath(ip));
    applyCellAppearance(*cell);
    // Cells are reused, so their selected state is set again from selected_ every time.
    cell->setSelected(selected_.count(ip) > 0);
    if (auto del = delegate())
        del->willDisplayCell(*this, *cell, ip);
    // Cells go below the headers, which float over them.
    insertSubview(cell, 0);
    // Laid out after the appearance and willDisplayCell, so its content has its final layout when
    // it first shows.
    cell->layoutIfNeeded();
    // fadeInRows_ and fadeInSections_ are filled only during animated updates, so only rows
    // appearing because of one fade in.
    if (fadeInRows_.count(ip) || fadeInSections_.count(ip.section)) {
        cell->setAlpha(0);
        Animation::animateWithDuration(kAnimationDuration, [cell] { cell->setAlpha(1); });
    }
    return cell;
}

void TableView::applyCellAppearance(TableViewCell& cell)
{
    // Passes whether separators are shown and their color; done again for the visible cells
    // whenever either of these changes.
    cell.attachToTable(std::static_pointer_cast<TableView>(shared()),
                       separatorStyle_ == TableViewCellSeparatorStyle::SingleLine, separatorColor_);
}

// Removes the cell, tells the delegate and clears its highlight; a cell without a reuse identifier
// is dropped instead of pooled.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip)
{
    cell->removeFromSuperview();
    if (auto del = delegate())
        del->didEndDisplayingCell(*this, *cell, ip);
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty())
        reusePool_.put(cell->reuseIdentifier(), cell);
}

void TableView::discardAllCells()
{
    // The map is moved out first, so callbacks from recycle see no visible cells. The header and
    // footer caches are emptied so makeSupplementary is asked again after the rebuild.
    auto cells = std::move(visibleCells_);
    visibleCells_.clear();
    for (auto& [ip, cell] : cells)
        recycle(cell, ip);
    for (auto* cache : {&headers_, &footers_}) {
        for (auto& [s, sup] : *cache)
            if (sup.view)
                sup.view->removeFromSuperview();
        cache->clear();
    }
}

// The delegate's view wins; otherwise a non-empty data source title is put in a box styled for the
// list, and an empty title means no view. The box has height 0, so computeLayout gives it the
// standard height, and tag -1 lets placeSupplementaries find and size its label.
std::shared_ptr<View> TableView::makeSupplementary(int section, bool header)
{
    auto del = delegate();
    std::shared_ptr<View> view;
    if (del)
        view = header ? del->viewForHeaderInSection(*this, section) : del->viewForFooterInSection(*this, section);
    if (view)
        return view;
    auto ds = dataSource();
    std::string title;
    if (ds)
        title = header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
    if (title.empty())
        return nullptr;
    bool grouped = style_ == TableViewStyle::Grouped;
    auto box = View::create({0, 0, bounds().width(), 0});
    box->setBackgroundColor(grouped ? Color::clear() : Color::rgb255(247, 247, 247));
    auto label = Label::create();
    label->setText(title);
    label->setFont(grouped ? Font::systemFontOfSize(14) : Font::boldSystemFontOfSize(14));
    label->setTextColor(grouped ? Color::rgb255(109, 109, 114) : Color::black());
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    box->addSubview(label);
    box->setTag(-1);
    return box;
}

// Places the header or footer of every section of positive height that meets the visible
// rectangle, making them on demand, and takes away those that have scrolled off.
void TableView::placeSupplementaries(bool header)
{
    auto& cache = header ? headers_ : footers_;
    Rect visible = bounds();
    double w = visible.width();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        int s = static_cast<int>(i);
        const SectionLayout& sec = sections_[i];
        double y = header ? sec.headerY : sec.footerY;
        double h = header ? sec.headerHeight : sec.footerHeight;
        if (h <= 0)
            continue;
        if (header && style_ == TableViewStyle::Plain) {
            // A plain list's header stays at the top while its rows pass under it, and is
            // pushed away by the next section.
            double top = visible.minY() + contentInset().top;
            // For example, with headerY = 100, h = 22 and footerY = 300: a top of 150 gives
            // max(100, min(150, 278)) = 150, so the header floats; a top of 290 gives 278, so the
            // next section pushes it up.
            y = std::max(y, std::min(top, sec.footerY - h));
        }
        Rect r{0, y, w, h};
        auto it = cache.find(s);
        // Views scrolled out of sight are removed but stay in the cache for when they come back.
        if (!r.intersects(visible)) {
            if (it != cache.end() && it->second.view)
                it->second.view->removeFromSuperview();
            continue;
        }
        if (it == cache.end()) {
            auto view = makeSupplementary(s, header);
            // A null view is cached too, so a section with no header is not asked again on every
            // tile.
            it = cache.emplace(s, Supplementary{view, false}).first;
            if (view && fadeInSections_.count(s)) {
                view->setAlpha(0);
                Animation::animateWithDuration(kAnimationDuration, [view] { view->setAlpha(1); });
            }
        }
        auto& view = it->second.view;
        if (!view)
            continue;
        view->setFrame(r);
        // The title box's label gets 15 on each side: a width of 320 and a height of 22 give a
        // label frame of {15, 0, 290, 22}.
        if (view->tag() == -1 && !view->subviews().empty())
            view->subviews().front()->setFrame({15, 0, std::max(0.0, w - 30), h});
        // Headers are added on every pass, footers only when not in the table yet, which keeps the
        // headers after the cells inserted since at index 0.
        if (view->superview().get() != this || header)
            addSubview(view);
    }
}

// ---- changes ----

void TableView::fadeOut(const std::shared_ptr<View>& view)
{
    // The alpha is set back to 1 after removal, so the view is fully opaque if it is shown again.
    Animation::animateWithDuration(
        kAnimationDuration, [view] { view->setAlpha(0); },
        [view](bool) {
            view->removeFromSuperview();
            view->setAlpha(1);
        });
}

// The number of sections must stay the same. The cells, headers and footers of the given sections
// go, faded out when animated, their selected rows are cleared, the other sections must keep their
// row counts, and the new rows of the reloaded sections fade in as tile makes them.
void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation animation)
{
    // Before the first build there is nothing to update, so it becomes a full reload.
    if (!loaded_) {
        reloadData();
        return;
    }
    auto counts = queryRowCounts();
    if (counts.size() != sections_.size()) {
        std::fprintf(stderr, "table view: the number of sections changed on a section reload; reloading all\n");
        build();
        return;
    }
    bool animated = animation != TableViewRowAnimation::None;
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (!sections.count(it->first.section)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath ip = it->first;
        it = visibleCells_.erase(it);
        if (animated) {
            // When animated, the cell fades out instead of going back to the reuse pool.
            if (auto del = delegate())
                del->didEndDisplayingCell(*this, *cell, ip);
            fadeOut(cell);
        } else {
            recycle(cell, ip);
        }
    }
    for (auto* cache : {&headers_, &footers_})
        for (int s : sections)
            if (auto it = cache->find(s); it != cache->end()) {
                if (it->second.view)
                    animated ? fadeOut(it->second.view) : it->second.view->removeFromSuperview();
                cache->erase(it);
            }
    std::erase_if(selected_, [&](const IndexPath& ip) { return sections.count(ip.section) > 0; });
    if (animated)
        fadeInSections_ = sections;
    // Rows of the other sections keep their counts; only the reloaded ones may change.
    std::vector<int> current;
    for (auto& s : sections_)
        current.push_back(s.rows());
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (!sections.count(static_cast<int>(i)) && counts[i] != current[i]) {
            std::fprintf(stderr, "table view: rows changed outside the reloaded sections; reloading all\n");
            fadeInSections_.clear();
            build();
            return;
        }
    computeLayout(counts);
    for (auto& [ip, cell] : visibleCells_)
        cell->setFrame(rectForRowAtIndexPath(ip));
    tile();
    // Cleared after tile, so only the rows made by this reload fade in.
    fadeInSections_.clear();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    bool animated = animation != TableViewRowAnimation::None;
    for (const IndexPath& ip : indexPaths) {
        auto it = visibleCells_.find(ip);
        // Rows that are not shown have no cell to replace; tile makes them fresh when they scroll
        // in.
        if (it == visibleCells_.end())
            continue;
        auto cell = it->second;
        visibleCells_.erase(it);
        if (animated) {
            if (auto del = delegate())
                del->didEndDisplayingCell(*this, *cell, ip);
            fadeOut(cell);
            fadeInRows_.insert(ip);
        } else {
            recycle(cell, ip);
        }
    }
    // relayout asks for the heights again, and its tile makes new cells for the paths emptied
    // above.
    relayout(false);
    fadeInRows_.clear();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    // Inside beginUpdates the paths are only collected; the animation of the last call is the one
    // used for the whole batch.
    if (updateDepth_ > 0) {
        pendingInserted_.insert(pendingInserted_.end(), indexPaths.begin(), indexPaths.end());
        pendingAnimation_ = animation;
        return;
    }
    applyRowChanges({}, indexPaths, animation);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    if (updateDepth_ > 0) {
        pendingDeleted_.insert(pendingDeleted_.end(), indexPaths.begin(), indexPaths.end());
        pendingAnimation_ = animation;
        return;
    }
    applyRowChanges(indexPaths, {}, animation);
}

void TableView::beginUpdates()
{
    ++updateDepth_;
}

void TableView::endUpdates()
{
    // An endUpdates without a matching begin is ignored, and inner ones only count down.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ > 0)
        return;
    // The pending lists are emptied before the changes are applied, so the next batch starts with
    // empty lists.
    auto deleted = std::move(pendingDeleted_);
    auto inserted = std::move(pendingInserted_);
    pendingDeleted_.clear();
    pendingInserted_.clear();
    // An empty batch still lays the rows out again with animation, so height changes given by the
    // delegate slide into place.
    if (deleted.empty() && inserted.empty())
        relayout(true);
    else
        applyRowChanges(std::move(deleted), std::move(inserted), pendingAnimation_);
}

// Deleted paths are in the old numbering, inserted paths in the new one; duplicates are dropped
// after sorting.
void TableView::applyRowChanges(std::vector<IndexPath> deleted, std::vector<IndexPath> inserted,
                                TableViewRowAnimation animation)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    std::sort(inserted.begin(), inserted.end());
    inserted.erase(std::unique(inserted.begin(), inserted.end()), inserted.end());

    auto counts = queryRowCounts();
    bool consistent = counts.size() == sections_.size();
    std::vector<std::set<int>> del(sections_.size()), ins(sections_.size());
    // Deletions are checked against the old layout and insertions against the new counts; any path
    // out of range makes the change inconsistent.
    for (const IndexPath& ip : deleted) {
        if (!isValid(ip)) {
            consistent = false;
            break;
        }
        del[static_cast<std::size_t>(ip.section)].insert(ip.row);
    }
    for (const IndexPath& ip : inserted) {
        if (!consistent || ip.section < 0 || ip.section >= static_cast<int>(counts.size()) || ip.row < 0 ||
            ip.row >= counts[static_cast<std::size_t>(ip.section)]) {
            consistent = false;
            break;
        }
        ins[static_cast<std::size_t>(ip.section)].insert(ip.row);
    }
    // Each section must have its old count minus the deletions plus the insertions: 5 rows, 2
    // deleted and 1 inserted must now be 4.
    for (std::size_t s = 0; consistent && s < sections_.size(); ++s)
        if (counts[s] != sections_[s].rows() - static_cast<int>(del[s].size()) + static_cast<int>(ins[s].size()))
            consistent = false;
    if (!consistent) {
        std::fprintf(stderr, "table view: the rows inserted and deleted do not match the data source; reloading\n");
        build();
        return;
    }

    // Where each old row goes: the survivors fill, in order, the new places not inserted.
    std::vector<std::vector<int>> oldToNew(sections_.size());
    // With 5 old rows, deletions {1, 3} and insertion {0}: old row 0 skips the inserted 0 and goes
    // to 1, row 2 goes to 2, row 4 goes to 3, and rows 1 and 3 map to -1.
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        auto& map = oldToNew[s];
        map.assign(static_cast<std::size_t>(sections_[s].rows()), -1);
        int next = 0;
        for (int r = 0; r < sections_[s].rows(); ++r) {
            if (del[s].count(r))
                continue;
            while (ins[s].count(next))
                ++next;
            map[static_cast<std::size_t>(r)] = next++;
        }
    }
    auto moved = [&](const IndexPath& ip) -> std::optional<IndexPath> {
        int n = oldToNew[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
        if (n < 0)
            return std::nullopt;
        return IndexPath{ip.section, n};
    };

    bool animated = animation != TableViewRowAnimation::None;
    items::VisibleCells<TableViewCell> remapped;
    // Cells of surviving rows keep their cells under their new paths; cells of deleted rows go,
    // faded out when animated.
    for (auto& [ip, cell] : visibleCells_) {
        if (auto to = moved(ip)) {
            remapped[*to] = cell;
            continue;
        }
        if (animated) {
            if (auto d = delegate())
                d->didEndDisplayingCell(*this, *cell, ip);
            fadeOut(cell);
        } else {
            recycle(cell, ip);
        }
    }
    visibleCells_ = std::move(remapped);
    // The selection moves with its rows; selected rows that were deleted drop out.
    items::Selection selected;
    for (const IndexPath& ip : selected_)
        if (auto to = moved(ip))
            selected.insert(*to);
    selected_ = std::move(selected);

    // Inserted rows fade in when tile makes their cells.
    if (animated)
        fadeInRows_.insert(inserted.begin(), inserted.end());
    // Section headers may have changed with their rows.
    computeLayout(counts);
    auto frameAll = [this] {
        for (auto& [ip, cell] : visibleCells_)
            cell->setFrame(rectForRowAtIndexPath(ip));
    };
    // When animated, the surviving cells slide to their new places.
    if (animated)
        Animation::animateWithDuration(kAnimationDuration, frameAll);
    else
        frameAll();
    tile();
    fadeInRows_.clear();
}

// ---- geometry ----

int TableView::numberOfSections()
{
    ensureLoaded();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section)
{
    const SectionLayout* sec = sectionLayout(section);
    return sec ? sec->rows() : 0;
}

const TableView::SectionLayout* TableView::sectionLayout(int section)
{
    // Null for a section out of range, after building any waiting reload.
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return nullptr;
    return &sections_[static_cast<std::size_t>(section)];
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip)
{
    const SectionLayout* sec = sectionLayout(ip.section);
    // An invalid path gives an empty rectangle.
    if (!sec || ip.row < 0 || ip.row >= sec->rows())
        return {};
    auto r = static_cast<std::size_t>(ip.row);
    return {0, sec->rowY[r], bounds().width(), sec->rowHeight[r]};
}

Rect TableView::rectForHeaderInSection(int section)
{
    const SectionLayout* sec = sectionLayout(section);
    return sec ? Rect{0, sec->headerY, bounds().width(), sec->headerHeight} : Rect{};
}

Rect TableView::rectForFooterInSection(int section)
{
    const SectionLayout* sec = sectionLayout(section);
    return sec ? Rect{0, sec->footerY, bounds().width(), sec->footerHeight} : Rect{};
}

Rect TableView::rectForSection(int section)
{
    const SectionLayout* sec = sectionLayout(section);
    // From the top of the section's header to the end of its footer.
    return sec ? Rect{0, sec->headerY, bounds().width(), sec->end() - sec->headerY} : Rect{};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p)
{
    ensureLoaded();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const SectionLayout& sec = sections_[i];
        if (p.y < sec.headerY || p.y >= sec.end())
            continue;
        // The row before the first row starting below p.y is the candidate. With rows at 0 and 44,
        // each 44 high, p.y = 50 gives row 1. A point on the header, above the first row, gives no
        // row, and so does a point on the footer, below the last row's bottom.
        auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), p.y);
        if (it == sec.rowY.begin())
            return std::nullopt;
        auto r = static_cast<std::size_t>(it - sec.rowY.begin() - 1);
        // Skip back over rows of no height that start at the same place.
        if (p.y < sec.rowY[r] + sec.rowHeight[r])
            return IndexPath{static_cast<int>(i), static_cast<int>(r)};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    // Only visible cells are known here, and no waiting reload is built first.
    return visibleCells_.indexPathOf(cell);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    ensureLoaded();
    // Tiled first, so the answer matches the current scroll position.
    tile();
    return visibleCells_.indexPaths();
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    ensureLoaded();
    tile();
    return visibleCells_.cells();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    tile();
    return visibleCells_.at(ip);
}

std::shared_ptr<View> TableView::headerViewForSection(int section)
{
    // Only headers already made are returned; null if none was made or the section has no header.
    ensureLoaded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.view;
}

std::shared_ptr<View> TableView::footerViewForSection(int section)
{
    ensureLoaded();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.view;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    ensureLoaded();
    if (!isValid(ip)) {
        std::fprintf(stderr, "table view: no row %d in section %d to scroll to\n", ip.row, ip.section);
        return;
    }
    // Top puts the row just under the top inset and, in the plain style, under its floating
    // header; Middle centers it in the visible height; Bottom puts its bottom on the bottom inset;
    // None scrolls only when the row is partly hidden. For example, Middle with a row at 440, 44
    // high, a top inset of 64 and a height of 568: y = 462 - 64 - 252 = 146, which is then clamped
    // to the content.
    Rect r = rectForRowAtIndexPath(ip);
    EdgeInsets inset = contentInset();
    double h = bounds().height();
    double top = contentOffset().y + inset.top;
    // Under a floating header the row shows only below it.
    double headerHeight =
        style_ == TableViewStyle::Plain ? sections_[static_cast<std::size_t>(ip.section)].headerHeight : 0;
    double visibleHeight = h - inset.top - inset.bottom;
    double y = contentOffset().y;
    auto atTop = [&] { return r.y() - headerHeight - inset.top; };
    auto atBottom = [&] { return r.maxY() - h + inset.bottom; };
    switch (position) {
    case TableViewScrollPosition::Top:
        y = atTop();
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - inset.top - visibleHeight / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = atBottom();
        break;
    case TableViewScrollPosition::None:
        if (r.y() - headerHeight < top)
            y = atTop();
        else if (r.maxY() > contentOffset().y + h - inset.bottom)
            y = atBottom();
        break;
    }
    Point target = clampedContentOffset({contentOffset().x, y});
    setContentOffset(target, animated);
}

// ---- selection ----

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position)
{
    ensureLoaded();
    if (!isValid(ip))
        return;
    // Selecting in code tells the delegate nothing, and scrolls only when a position other than
    // None is given.
    items::selectShown(selected_, visibleCells_, ip, allowsMultipleSelection_,
                       [animated](TableViewCell& cell, bool on) { cell.setSelected(on, animated); });
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    items::deselectShown(selected_, visibleCells_, ip,
                         [animated](TableViewCell& cell, bool on) { cell.setSelected(on, animated); });
}

std::shared_ptr<View> TableView::hitTest(Point point)
{
    // A touch lands on the rows as they are drawn: a reload that waits is built first.
    buildWaitingReload();
    return ScrollView::hitTest(point);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow()
{
    buildWaitingReload();
    if (selected_.empty())
        return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows()
{
    buildWaitingReload();
    return {selected_.begin(), selected_.end()};
}

// The path of a tap: unlike selectRowAtIndexPath, it tells the delegate of every row deselected
// and of the row selected.
void TableView::userSelectRowAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    if (!isValid(ip))
        return;
    // Keeps the table alive while the delegate callbacks run.
    auto keep = shared();
    auto d = delegate();
    items::tapSelect(
        selected_, visibleCells_, ip, allowsMultipleSelection_, [](const IndexPath&) { return true; },
        [&](const IndexPath& other) {
            if (d)
                d->didDeselectRowAtIndexPath(*this, other);
        },
        [&](const IndexPath& chosen) {
            if (d)
                d->didSelectRowAtIndexPath(*this, chosen);
        });
}

void TableView::cellTouchBegan(TableViewCell& cell)
{
    // While editing, allowsSelectionDuringEditing_ decides instead of allowsSelection_; without a
    // delegate, every row may highlight.
    items::cellTouchBegan(cell, editing_ ? allowsSelectionDuringEditing_ : allowsSelection_, visibleCells_,
                          [this](const IndexPath& ip) {
                              auto d = delegate();
                              return !d || d->shouldHighlightRowAtIndexPath(*this, ip);
                          });
}

void TableView::cellTouchEnded(TableViewCell& cell, bool inside)
{
    // A touch lifted inside the cell selects its row as a tap would.
    items::cellTouchEnded(cell, inside, visibleCells_, [this](const IndexPath& ip) { userSelectRowAtIndexPath(ip); });
}

// ---- editing ----

void TableView::setEditing(bool editing, bool animated)
{
    editing_ = editing;
}

void TableView::commitEditingStyle(TableViewCellEditingStyle style, const IndexPath& ip)
{
    ensureLoaded();
    auto ds = dataSource();
    // The change reaches the data source only for a valid row it can edit, with a style other than
    // None that matches the style the delegate, if any, gives the row.
    if (!ds || !isValid(ip) || style == TableViewCellEditingStyle::None)
        return;
    if (!ds->canEditRowAtIndexPath(*this, ip))
        return;
    if (auto d = delegate(); d && d->editingStyleForRowAtIndexPath(*this, ip) != style)
        return;
    ds->commitEditingStyle(*this, style, ip);
}

// ---- table header, footer, separators ----

void TableView::setTableHeaderView(const std::shared_ptr<View>& view)
{
    setTableEdgeView(tableHeaderView_, tableHeaderHeight_, view);
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view)
{
    setTableEdgeView(tableFooterView_, tableFooterHeight_, view);
}

void TableView::setTableEdgeView(std::shared_ptr<View>& slot, double& height, const std::shared_ptr<View>& view)
{
    if (slot && slot != view)
        slot->removeFromSuperview();
    slot = view;
    // The height is read from the view's frame when it is set, and the sections move down by it;
    // for example, a header of 44 starts the first section at 44.
    height = view ? sane(view->frame().height()) : 0;
    if (view)
        addSubview(view);
    // Before the first build only the views are placed; the sections are laid out at the build.
    if (loaded_)
        relayout(false);
    else
        positionTableHeaderAndFooter();
    // The separators below the last row come and go with the footer.
    setNeedsDisplay();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    separatorStyle_ = style;
    // Visible cells are updated now; recycled cells get the new appearance in makeCell.
    for (auto& [ip, cell] : visibleCells_)
        applyCellAppearance(*cell);
    setNeedsDisplay();
}

void TableView::setSeparatorColor(const Color& color)
{
    separatorColor_ = color;
    for (auto& [ip, cell] : visibleCells_)
        applyCellAppearance(*cell);
    setNeedsDisplay();
}

void TableView::setSeparatorInset(const EdgeInsets& inset)
{
    separatorInset_ = inset;
    // Visible cells are laid out again for the new inset.
    for (auto& [ip, cell] : visibleCells_)
        cell->setNeedsLayout();
    setNeedsDisplay();
}

void TableView::draw(cairo_t* cr, const Rect& rect)
{
    // The lines a plain list draws below its last row, as if empty rows went on.
    if (style_ != TableViewStyle::Plain || separatorStyle_ != TableViewCellSeparatorStyle::SingleLine ||
        tableFooterView_ || rowHeight_ <= 0 || !loaded_)
        return;
    Rect b = bounds();
    // The lines are one screen pixel thick, and they start where the content ends.
    double line = 1 / kScreenScale;
    double y = contentSize().height;
    cairo_set_source_rgba(cr, separatorColor_.r, separatorColor_.g, separatorColor_.b, separatorColor_.a);
    int first = std::max(1, static_cast<int>(std::floor((b.minY() - y) / rowHeight_)));
    for (int i = first;; ++i) {
        double lineY = y + i * rowHeight_ - line;
        if (lineY >= b.maxY())
            break;
        if (lineY < b.minY())
            continue;
        cairo_rectangle(cr, separatorInset_.left, lineY, std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right), line);
    }
    // All the lines are filled at once.
    cairo_fill(cr);
}

}  // namespace pf
