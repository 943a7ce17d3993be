#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What tables and collections share about the items they show: the cells waiting for reuse,
// the cells on screen by index path, the selection, and the counts from a data source.
namespace pf::items {

// A count from a data source made safe: negative is none, absurdly large is capped (a fault,
// not a list). Either is logged as `who` ("table view") `what` ("rows").
inline int saneCount(int n, const char* who, const char* what)
{
    constexpr int kMaxCount = 1000000;
    if (n >= 0 && n <= kMaxCount)
        return n;
    std::fprintf(stderr, "%s: the data source gave %d %s\n", who, n, what);
    return n < 0 ? 0 : kMaxCount;
}

// Sets a flag for as long as it lives and puts back what it held, however the scope ends: a
// data source that throws while a list places its cells must not leave the list believing it
// is still placing them (it would never place a cell again).
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

// A list builds its items from the data source once the turn that asked for a reload is over,
// so a screen that reloads and then changes its data in the same turn shows, and acts on, the
// data as it stands then. `build` runs on the loop's next turn while `list` lives; a question
// about the items before that builds them at once.
inline void buildAfterTurn(const std::shared_ptr<View>& list, std::function<void()> build)
{
    std::weak_ptr<View> weak = list;
    dispatchAsync([weak, build = std::move(build)] {
        if (auto keep = weak.lock())
            build();
    });
}

// Views that left the screen, waiting under their reuse identifier.
template <typename V, typename Key = std::string>
class ReusePool {
public:
    // A waiting view, told to prepare for reuse; none when nothing waits.
    std::shared_ptr<V> take(const Key& key)
    {
        auto it = pool_.find(key);
        if (it == pool_.end() || it->second.empty())
            return nullptr;
        auto view = it->second.back();
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    void put(const Key& key, std::shared_ptr<V> view) { pool_[key].push_back(std::move(view)); }

private:
    std::map<Key, std::vector<std::shared_ptr<V>>> pool_;
};

// The cells on screen, by index path.
template <typename Cell>
class VisibleCells : public std::map<IndexPath, std::shared_ptr<Cell>> {
public:
    std::shared_ptr<Cell> at(const IndexPath& ip) const
    {
        auto it = this->find(ip);
        return it == this->end() ? nullptr : it->second;
    }
    std::optional<IndexPath> indexPathOf(const Cell& cell) const
    {
        for (auto& [ip, shown] : *this)
            if (shown.get() == &cell)
                return ip;
        return std::nullopt;
    }
    bool shows(const std::shared_ptr<Cell>& cell) const { return cell && indexPathOf(*cell).has_value(); }
    std::vector<IndexPath> indexPaths() const
    {
        std::vector<IndexPath> list;
        for (auto& entry : *this)
            list.push_back(entry.first);
        return list;
    }
    std::vector<std::shared_ptr<Cell>> cells() const
    {
        std::vector<std::shared_ptr<Cell>> list;
        for (auto& entry : *this)
            list.push_back(entry.second);
        return list;
    }
};

// The selected index paths and the rules of changing them.
class Selection : public std::set<IndexPath> {
public:
    // Selecting `ip` in a single selection drops the others; returns the ones dropped.
    std::vector<IndexPath> select(const IndexPath& ip, bool multiple)
    {
        std::vector<IndexPath> dropped;
        if (!multiple)
            for (const IndexPath& other : *this)
                if (other != ip)
                    dropped.push_back(other);
        for (const IndexPath& other : dropped)
            erase(other);
        insert(ip);
        return dropped;
    }
    // A tap on a selected item of a multiple selection takes it out again.
    bool tapDeselects(const IndexPath& ip, bool multiple) const { return multiple && count(ip) > 0; }
};

// Selecting `ip` in code: in a single selection the others are dropped; cells on screen follow
// through `mark(cell, selected)`. Nobody is told.
template <typename Cell, typename Mark>
void selectShown(Selection& selection, const VisibleCells<Cell>& cells, const IndexPath& ip, bool multiple, Mark mark)
{
    for (const IndexPath& other : selection.select(ip, multiple))
        if (auto cell = cells.at(other))
            mark(*cell, false);
    if (auto cell = cells.at(ip))
        mark(*cell, true);
}

// Deselecting `ip` in code; the cell on screen follows. Nobody is told.
template <typename Cell, typename Mark>
void deselectShown(Selection& selection, const VisibleCells<Cell>& cells, const IndexPath& ip, Mark mark)
{
    selection.erase(ip);
    if (auto cell = cells.at(ip))
        mark(*cell, false);
}

// A finger down on a cell: it is highlighted when selection is allowed and `mayHighlight`
// agrees for its index path.
template <typename Cell, typename MayHighlight>
void cellTouchBegan(Cell& cell, bool allowed, const VisibleCells<Cell>& cells, MayHighlight mayHighlight)
{
    auto ip = cells.indexPathOf(cell);
    if (!ip || !allowed || !mayHighlight(*ip))
        return;
    cell.setHighlighted(true);
}

// What a tap on an item does to the selection. A tap on a selected item of a multiple
// selection takes it out; otherwise, unless `maySelect` refuses, the item is selected and (in a
// single selection) the others dropped. Cells on screen follow; `deselected` and `selected`
// tell the delegate.
template <typename Cell, typename MaySelect, typename TellDeselected, typename TellSelected>
void tapSelect(Selection& selection, const VisibleCells<Cell>& cells, const IndexPath& ip, bool multiple,
               MaySelect maySelect, TellDeselected deselected, TellSelected selected)
{
    if (selection.tapDeselects(ip, multiple)) {
        selection.erase(ip);
        if (auto cell = cells.at(ip))
            cell->setSelected(false);
        deselected(ip);
        return;
    }
    if (!maySelect(ip))
        return;
    for (const IndexPath& other : selection.select(ip, multiple)) {
        if (auto cell = cells.at(other))
            cell->setSelected(false);
        deselected(other);
    }
    if (auto cell = cells.at(ip))
        cell->setSelected(true);
    selected(ip);
}

// A finger lifted from a cell: the highlight goes, and a touch that began highlighted and
// ends inside the cell is a tap on its item.
template <typename Cell, typename Tap>
void cellTouchEnded(Cell& cell, bool inside, const VisibleCells<Cell>& cells, Tap tap)
{
    bool wasHighlighted = cell.isHighlighted();
    cell.setHighlighted(false);
    auto ip = cells.indexPathOf(cell);
    if (ip && inside && wasHighlighted)
        tap(*ip);
}

// Replaces a view kept in `slot` as the bottom subview of `owner`, sized to it.
inline void replaceBottomView(View& owner, std::shared_ptr<View>& slot, const std::shared_ptr<View>& view)
{
    if (slot)
        slot->removeFromSuperview();
    slot = view;
    if (view) {
        view->setFrame(owner.bounds());
        owner.insertSubview(view, 0);
    }
}

// A cell's content view, made on first use: a view cannot own subviews before a shared
// pointer holds it, and subclasses make their cells with their own create().
inline const std::shared_ptr<View>& lazyContentView(View& cell, std::shared_ptr<View>& slot)
{
    if (!slot) {
        slot = View::create(cell.bounds());
        slot->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        cell.addSubview(slot);
        cell.setNeedsLayout();
    }
    return slot;
}

// Shows a cell's selected background (above its background view, below the content) while
// `show` holds, and takes it away otherwise.
inline void showSelectedBackground(View& cell, const std::shared_ptr<View>& selectedBackground, bool show,
                                   bool hasBackgroundView)
{
    if (!selectedBackground)
        return;
    if (!show) {
        selectedBackground->removeFromSuperview();
        return;
    }
    selectedBackground->setFrame(cell.bounds());
    if (selectedBackground->superview().get() != &cell)
        cell.insertSubview(selectedBackground, hasBackgroundView ? 1 : 0);
}

}  // namespace pf::items
