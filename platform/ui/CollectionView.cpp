/*
 * Drives a collection view from its data source and layout. reloadData marks the items stale and
 * schedules one build for the end of the turn. build reads and caches the section and item counts,
 * and tile asks the layout for the attributes inside the bounds. It then recycles the cells and
 * supplementary views that left and makes or reuses those that entered. Queries such as
 * numberOfSections or visibleCells build and tile first, so they answer for the data as it stands
 * now. Selection and touches go through the shared items helpers, with the delegate asked and told
 * around each tap.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cstdio>

namespace pf {

void CollectionViewLayout::invalidateLayout()
{
    // The back reference is weak, so a layout that is not attached, or whose view is gone, does
    // nothing here.
    if (auto collection = collectionView())
        collection->layoutDidInvalidate();
}

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame,
                                                       const std::shared_ptr<CollectionViewLayout>& layout)
{
    // The constructor ignores its layout argument. The layout is attached here, after the view is
    // owned by a shared_ptr, because attaching stores shared() as the layout's back reference.
    auto view = std::shared_ptr<CollectionView>(new CollectionView(frame, nullptr));
    view->setCollectionViewLayout(layout);
    return view;
}

CollectionView::CollectionView(const Rect& frame, const std::shared_ptr<CollectionViewLayout>&)
    : ScrollView(frame)
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(const std::shared_ptr<CollectionViewLayout>& layout)
{
    // The old layout's back reference is cleared first, so a layout that is replaced no longer
    // invalidates or queries this view.
    if (layout_)
        layout_->collectionView_.reset();
    layout_ = layout;
    if (layout_)
        layout_->collectionView_ = std::static_pointer_cast<CollectionView>(shared());
    // Marks the new layout unprepared and retiles at once if the items are already built.
    layoutDidInvalidate();
}

void CollectionView::setDataSource(const std::weak_ptr<CollectionViewDataSource>& dataSource)
{
    dataSource_ = dataSource;
    // Only marks the items stale; unlike reloadData, no build is scheduled, so the counts come
    // from the new source at the next layout or query.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate)
{
    collectionDelegate_ = delegate;
    // CollectionViewDelegate derives from ScrollViewDelegate, so the same object also receives the
    // scroll view's callbacks.
    ScrollView::setDelegate(delegate);
    // Flow layouts ask the delegate for sizes.
    layoutDidInvalidate();
}

void CollectionView::layoutDidInvalidate()
{
    layoutValid_ = false;
    setNeedsLayout();
    // Before the first build there is nothing placed to retile; build tiles on its own.
    if (loaded_)
        tile();
}

// ---- reuse ----

void CollectionView::registerCell(const std::string& identifier, CellFactory factory)
{
    // Registering the same identifier again replaces the factory; cells already waiting in the
    // pool keep the type they were made with.
    cellFactories_[identifier] = std::move(factory);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               SupplementaryFactory factory)
{
    // The key is the kind and identifier together, so a header and a footer can share an
    // identifier and still get different factories.
    supplementaryFactories_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                           const IndexPath&)
{
    // A pooled cell is returned as it is; the index path argument is not used to choose it.
    if (auto cell = cellPool_.take(identifier))
        return cell;
    std::shared_ptr<CollectionViewCell> cell;
    if (auto it = cellFactories_.find(identifier); it != cellFactories_.end() && it->second)
        cell = it->second();
    // Covers both an unregistered identifier or empty factory and a factory that returned null.
    if (!cell) {
        std::fprintf(stderr, "collection view: no cell is registered as \"%s\"\n", identifier.c_str());
        cell = CollectionViewCell::create();
    }
    // The stamped identifier is what recycle pools the cell under; a cell whose identifier is
    // empty is dropped instead of pooled.
    cell->reuseIdentifier_ = identifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath&)
{
    // The supplementary pool is keyed by kind and identifier, so a header never comes back as a
    // footer.
    if (auto view = supplementaryPool_.take({kind, identifier}))
        return view;
    std::shared_ptr<CollectionReusableView> view;
    if (auto it = supplementaryFactories_.find({kind, identifier}); it != supplementaryFactories_.end() && it->second)
        view = it->second();
    if (!view) {
        std::fprintf(stderr, "collection view: no %s view is registered as \"%s\"\n", kind.c_str(), identifier.c_str());
        view = CollectionReusableView::create();
    }
    view->reuseIdentifier_ = identifier;
    return view;
}

// ---- data ----

void CollectionView::ensureLoaded()
{
    // Builds at most once per stale period; build sets loaded_ at its start.
    if (!loaded_)
        build();
}

void CollectionView::reloadData()
{
    // The items are built at the next layout, or before anything asks about them.
    loaded_ = false;
    setNeedsLayout();
    // One build serves every reload of the turn.
    if (!reloadWaiting_)
        items::buildAfterTurn(shared(), [this] { ensureLoaded(); });
    // buildWaitingReload (hit tests, the selected items, contentWanted) builds early only while
    // this is set.
    reloadWaiting_ = true;
}

void CollectionView::build()
{
    // Set before anything else, so a data source or layout that calls back into numberOfSections
    // during the build reads counts_ instead of starting a second build.
    loaded_ = true;
    reloadWaiting_ = false;
    // Every visible view is recycled before the counts change, so none stays keyed by an index
    // path that may no longer exist; a reload also drops the selection.
    discardAll();
    selected_.clear();
    counts_.clear();
    if (auto ds = dataSource()) {
        // The counts are asked once per section and cached; numberOfItemsInSection and isValid
        // answer from this cache until the next build. With no data source there are zero
        // sections.
        int sections = items::saneCount(ds->numberOfSectionsInCollectionView(*this), "collection view", "sections");
        for (int s = 0; s < sections; ++s)
            counts_.push_back(items::saneCount(ds->numberOfItemsInSection(*this, s), "collection view", "items"));
    }
    // The prepared positions depend on the counts, so the layout must prepare again before this
    // tile places anything.
    layoutValid_ = false;
    tile();
}

int CollectionView::numberOfSections()
{
    // Builds a waiting or stale reload first, so a call right after reloadData already sees the
    // new counts.
    ensureLoaded();
    return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureLoaded();
    // A section outside the cached range answers 0 instead of failing.
    if (section < 0 || section >= static_cast<int>(counts_.size()))
        return 0;
    return counts_[static_cast<std::size_t>(section)];
}

bool CollectionView::isValid(const IndexPath& ip) const
{
    // Checks against the cached counts only, without building. For example, with counts {3, 0},
    // item 2 of section 0 is valid, while item 0 of section 1 and anything in section 2 are not.
    return ip.section >= 0 && ip.section < static_cast<int>(counts_.size()) && ip.row >= 0 &&
           ip.row < counts_[static_cast<std::size_t>(ip.section)];
}

// ---- layout ----

void CollectionView::prepareIfNeeded()
{
    // Does nothing while the layout is prepared, or when there is no layout.
    if (layoutValid_ || !layout_)
        return;
    // Marked valid before preparing, so a nested call during prepareLayout (through
    // numberOfSections and a tile) does not prepare again.
    layoutValid_ = true;
    // A layout whose preparation failed (a delegate's size that threw) is prepared again the
    // next time it is needed.
    struct Unprepared {
        bool& valid;
        bool done = false;
        ~Unprepared()
        {
            if (!done)
                valid = false;
        }
    } unprepared{layoutValid_};
    layout_->prepareLayout();
    {
        // Changing the content size can report a visible rect change; the tiling flag makes
        // visibleRectDidChange ignore it, so no tile runs in the middle of preparing.
        items::FlagScope tiling(tiling_);
        setContentSize(layout_->collectionViewContentSize());
    }
    unprepared.done = true;
}

void CollectionView::setBounds(const Rect& b)
{
    // Only a real change is passed to the layout. Marking it stale before the bounds are stored
    // means the next tile prepares for the new size.
    if (layout_ && layoutValid_ && b != bounds() && layout_->shouldInvalidateLayoutForBoundsChange(b))
        layoutValid_ = false;
    ScrollView::setBounds(b);
}

void CollectionView::visibleRectDidChange()
{
    // Before the first build there is nothing to move. A change caused by this view's own tiling
    // or content size is ignored, to avoid re-entry.
    if (!loaded_ || tiling_)
        return;
    // A resize arrives through the frame; the layout decides whether it matters.
    if (layout_ && layoutValid_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds()))
        layoutValid_ = false;
    tile();
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Builds any stale data before placing, so the first layout of a list shows its items.
    ensureLoaded();
    tile();
}

void CollectionView::tile()
{
    // Re-entry from frame changes made below, and calls before the first build, do nothing.
    if (tiling_ || !loaded_)
        return;
    // Holds a strong reference while data source and delegate callbacks run.
    auto keep = shared();
    prepareIfNeeded();
    items::FlagScope tiling(tiling_);
    std::vector<CollectionViewLayoutAttributes> attributes;
    if (layout_)
        attributes = layout_->layoutAttributesForElementsInRect(bounds());

    // These point into attributes, which lives until the end of this method. If the layout reports
    // an index path twice, the later entry wins.
    std::map<IndexPath, const CollectionViewLayoutAttributes*> cells;
    std::map<SupplementaryKey, const CollectionViewLayoutAttributes*> supplementaries;
    for (const auto& a : attributes) {
        if (a.hidden)
            continue;
        if (a.category == CollectionElementCategory::Cell) {
            // Cells the layout places beyond the cached counts are skipped.
            if (isValid(a.indexPath))
                cells[a.indexPath] = &a;
        } else {
            supplementaries[{a.kind, a.indexPath}] = &a;
        }
    }
    // Departing views are recycled before new ones are made, so a cell leaving the screen can be
    // dequeued by the data source in the same pass.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (cells.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath ip = it->first;
        // The entry is erased before recycling, so didEndDisplayingCell sees the cell already gone
        // from the visible set.
        it = visibleCells_.erase(it);
        recycle(cell, ip);
    }
    for (auto it = visibleSupplementaries_.begin(); it != visibleSupplementaries_.end();) {
        if (supplementaries.count(it->first)) {
            ++it;
            continue;
        }
        auto view = it->second;
        auto key = it->first;
        it = visibleSupplementaries_.erase(it);
        recycleSupplementary(key, view);
    }
    // Cells already showing keep their view and only get a new frame and alpha; only new index
    // paths reach the data source.
    for (auto& [ip, a] : cells) {
        auto it = visibleCells_.find(ip);
        std::shared_ptr<CollectionViewCell> cell;
        if (it == visibleCells_.end()) {
            cell = makeCell(ip);
            visibleCells_[ip] = cell;
        } else {
            cell = it->second;
        }
        cell->setFrame(a->frame);
        cell->setAlpha(a->alpha);
    }
    for (auto& [key, a] : supplementaries) {
        auto it = visibleSupplementaries_.find(key);
        std::shared_ptr<CollectionReusableView> view;
        if (it != visibleSupplementaries_.end()) {
            view = it->second;
        } else {
            // A supplementary element with no data source or no view is skipped here and asked for
            // again at the next tile.
            if (auto ds = dataSource())
                view = ds->viewForSupplementaryElementOfKind(*this, key.first, key.second);
            if (!view)
                continue;
            visibleSupplementaries_[key] = view;
            // Added on top of the subviews, while cells go in at the back, so headers and footers
            // draw over the cells.
            addSubview(view);
        }
        view->setFrame(a->frame);
        view->setAlpha(a->alpha);
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::makeCell(const IndexPath& ip)
{
    std::shared_ptr<CollectionViewCell> cell;
    if (auto ds = dataSource())
        cell = ds->cellForItemAtIndexPath(*this, ip);
    // A null cell, or one already showing another item (for example the same cell returned for two
    // paths), is replaced by an empty cell. That cell has no reuse identifier, so it is dropped
    // when it leaves.
    if (!cell || visibleCells_.shows(cell)) {
        std::fprintf(stderr, "collection view: no usable cell for item %d of section %d; showing an empty one\n",
                     ip.row, ip.section);
        cell = CollectionViewCell::create();
    }
    cell->collectionView_ = std::static_pointer_cast<CollectionView>(shared());
    // The cell's selected state is taken from the selection set, so a reused cell never shows the
    // selection of its last item.
    cell->setSelected(selected_.count(ip) > 0);
    if (auto d = delegate())
        d->willDisplayCell(*this, *cell, ip);
    // Inserted at the back, below the supplementary views.
    insertSubview(cell, 0);
    return cell;
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell, const IndexPath& ip)
{
    // Removed before the delegate is told. Only the highlight is reset here; the selection is set
    // again by makeCell.
    cell->removeFromSuperview();
    if (auto d = delegate())
        d->didEndDisplayingCell(*this, *cell, ip);
    cell->setHighlighted(false);
    // Cells without an identifier, such as the empty fallback cells, are released instead of
    // pooled.
    if (!cell->reuseIdentifier().empty())
        cellPool_.put(cell->reuseIdentifier(), cell);
}

void CollectionView::recycleSupplementary(const SupplementaryKey& key, const std::shared_ptr<CollectionReusableView>& view)
{
    view->removeFromSuperview();
    // Pooled under the kind from the visible key and the view's own identifier, matching the key
    // that the dequeue looks up.
    if (!view->reuseIdentifier().empty())
        supplementaryPool_.put({key.first, view->reuseIdentifier()}, view);
}

void CollectionView::discardAll()
{
    // The maps are moved out and cleared first, so callbacks made while recycling see nothing
    // visible, and the visible set is empty afterwards.
    auto cells = std::move(visibleCells_);
    visibleCells_.clear();
    for (auto& [ip, cell] : cells)
        recycle(cell, ip);
    auto views = std::move(visibleSupplementaries_);
    visibleSupplementaries_.clear();
    for (auto& [key, view] : views)
        recycleSupplementary(key, view);
}

// ---- what is on screen ----

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    // Builds and tiles first, so the answer matches the current data and bounds.
    ensureLoaded();
    tile();
    return visibleCells_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    ensureLoaded();
    tile();
    return visibleCells_.indexPaths();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    tile();
    return visibleCells_.at(ip);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    // Neither builds nor tiles: it answers only for cells on screen now, and nullopt for any other
    // cell.
    return visibleCells_.indexPathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p)
{
    // Uses the layout rather than the cells, so an item scrolled out of view can still be found.
    ensureLoaded();
    prepareIfNeeded();
    if (!layout_)
        return std::nullopt;
    // Asks for a 2 by 2 rect around the point, then checks the frame exactly. For example, the
    // point (10, 10) queries (9, 9, 2, 2). The first match in layout order wins.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({p.x - 1, p.y - 1, 2, 2}))
        if (a.category == CollectionElementCategory::Cell && !a.hidden && a.frame.contains(p) && isValid(a.indexPath))
            return a.indexPath;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    prepareIfNeeded();
    // Unlike the visible queries, this gives the placement of any valid item, on screen or not,
    // and nullopt for a path beyond the counts.
    if (!layout_ || !isValid(ip))
        return std::nullopt;
    return layout_->layoutAttributesForItemAtIndexPath(ip);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                       const IndexPath& ip)
{
    ensureLoaded();
    tile();
    // Only views on screen are found; otherwise the result is null.
    auto it = visibleSupplementaries_.find({kind, ip});
    return it == visibleSupplementaries_.end() ? nullptr : it->second;
}

// ---- selection ----

void CollectionView::selectItemAtIndexPath(const IndexPath& ip, bool)
{
    ensureLoaded();
    // An invalid path is ignored, and the animated flag is not used. allowsMultipleSelection_ is
    // passed so the helper decides what happens to the other selected items.
    if (isValid(ip))
        items::selectShown(selected_, visibleCells_, ip, allowsMultipleSelection_,
                           [](CollectionViewCell& cell, bool on) { cell.setSelected(on); });
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool)
{
    // Does not build or check validity; it works on the selection and the cells as they are.
    items::deselectShown(selected_, visibleCells_, ip, [](CollectionViewCell& cell, bool on) { cell.setSelected(on); });
}

std::shared_ptr<View> CollectionView::hitTest(Point point)
{
    // A touch lands on the items as they are drawn: a reload that waits is built first.
    buildWaitingReload();
    return ScrollView::hitTest(point);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems()
{
    // A waiting reload is built first, and a build clears the selection, so selections from before
    // the reload are not reported.
    buildWaitingReload();
    return {selected_.begin(), selected_.end()};
}

void CollectionView::userSelectItemAtIndexPath(const IndexPath& ip)
{
    ensureLoaded();
    // The index path must be valid for the current counts, and selection must be allowed.
    if (!isValid(ip) || !allowsSelection_)
        return;
    // The view and the delegate are held for the whole tap, so the callbacks below can drop or
    // replace them safely.
    auto keep = shared();
    auto d = delegate();
    // The helper asks shouldSelect for the chosen item, tells didDeselect for each item it
    // unselects, and tells didSelect for the chosen item.
    items::tapSelect(
        selected_, visibleCells_, ip, allowsMultipleSelection_,
        [&](const IndexPath& chosen) { return !d || d->shouldSelectItemAtIndexPath(*this, chosen); },
        [&](const IndexPath& other) {
            if (d)
                d->didDeselectItemAtIndexPath(*this, other);
        },
        [&](const IndexPath& chosen) {
            if (d)
                d->didSelectItemAtIndexPath(*this, chosen);
        });
}

void CollectionView::cellTouchBegan(CollectionViewCell& cell)
{
    // The delegate can refuse the highlight; with no delegate, every item highlights.
    items::cellTouchBegan(cell, allowsSelection_, visibleCells_, [this](const IndexPath& ip) {
        auto d = delegate();
        return !d || d->shouldHighlightItemAtIndexPath(*this, ip);
    });
}

void CollectionView::cellTouchEnded(CollectionViewCell& cell, bool inside)
{
    // A tap that ends inside the cell goes through userSelectItemAtIndexPath, with the same
    // validity, permission and delegate checks as any other tap.
    items::cellTouchEnded(cell, inside, visibleCells_, [this](const IndexPath& ip) { userSelectItemAtIndexPath(ip); });
}

}  // namespace pf
