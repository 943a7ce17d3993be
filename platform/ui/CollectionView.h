#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewItems.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pf {

class CollectionView;

// Where a collection's items come from. Every method is optional.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& collectionView) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) { return 0; }
    // A cell for the item; usually a dequeued one. None gives an empty cell and a log line.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                       const IndexPath& indexPath)
    {
        return nullptr;
    }
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& collectionView, const std::string& kind, const IndexPath& indexPath)
    {
        return nullptr;
    }
};

// What happens when items are touched. Every method is optional.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
    {
        return true;
    }
    virtual bool shouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
    {
        return true;
    }
    virtual void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
    virtual void didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
    virtual void willDisplayCell(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath) {}
    virtual void didEndDisplayingCell(CollectionView& collectionView, CollectionViewCell& cell,
                                      const IndexPath& indexPath)
    {
    }
};

// A scrolling set of items placed by a pluggable layout. Cells and supplementary views are
// made only for what is in view, and wait under their reuse identifier when they leave it.
class CollectionView : public ScrollView {
public:
    static std::shared_ptr<CollectionView> create(const Rect& frame, const std::shared_ptr<CollectionViewLayout>& layout);
    ~CollectionView() override;

    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(const std::shared_ptr<CollectionViewLayout>& layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<CollectionViewDataSource>& dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
    void setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate);

    // Reuse.
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(const std::string& identifier, CellFactory factory);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier, SupplementaryFactory factory);
    // Registers a class that has `create(const Rect&)`.
    template <typename Cell>
    void registerClass(const std::string& identifier)
    {
        registerCell(identifier, [] { return Cell::create(Rect{}); });
    }
    template <typename View>
    void registerSupplementaryClass(const std::string& kind, const std::string& identifier)
    {
        registerSupplementaryView(kind, identifier, [] { return View::create(Rect{}); });
    }
    // A waiting cell, or a new one from the registered factory; never none (an identifier
    // nobody registered gives a plain cell and a log line).
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                   const std::string& identifier,
                                                                                   const IndexPath& indexPath);

    // Data. The items are built from the data as it stands when the turn ends (at the next
    // layout), or at once when something asks about them first.
    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);

    // What is on screen.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                            const IndexPath& indexPath);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool value) { allowsSelection_ = value; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }
    // By program: the delegate is not told.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems();
    // What a tap on an item does: asks shouldSelect, selects and tells the delegate.
    void userSelectItemAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;
    void setBounds(const Rect& bounds) override;
    std::shared_ptr<View> hitTest(Point point) override;

    // Used by the cells and the layout.
    void cellTouchBegan(CollectionViewCell& cell);
    void cellTouchEnded(CollectionViewCell& cell, bool inside);
    void layoutDidInvalidate();

protected:
    CollectionView(const Rect& frame, const std::shared_ptr<CollectionViewLayout>& layout);
    void visibleRectDidChange() override;
    void contentWanted() override { buildWaitingReload(); }

private:
    using SupplementaryKey = std::pair<std::string, IndexPath>;

    void ensureLoaded();
    // Builds a reload that waits for the end of the turn now. Only that: a list never loaded
    // keeps its zero size and no cells until its first layout, so that its screen can finish
    // setting it up first.
    void buildWaitingReload()
    {
        if (reloadWaiting_)
            ensureLoaded();
    }
    // Asks the data source for the counts again and places the items in view.
    void build();
    void prepareIfNeeded();
    void tile();
    std::shared_ptr<CollectionViewCell> makeCell(const IndexPath& indexPath);
    void recycle(const std::shared_ptr<CollectionViewCell>& cell, const IndexPath& indexPath);
    void recycleSupplementary(const SupplementaryKey& key, const std::shared_ptr<CollectionReusableView>& view);
    void discardAll();
    bool isValid(const IndexPath& indexPath) const;

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    bool loaded_ = false;
    bool reloadWaiting_ = false;  // reloadData was called and the build has not run yet
    bool layoutValid_ = false;
    bool tiling_ = false;
    std::vector<int> counts_;

    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
    items::ReusePool<CollectionViewCell> cellPool_;
    items::ReusePool<CollectionReusableView, std::pair<std::string, std::string>> supplementaryPool_;
    items::VisibleCells<CollectionViewCell> visibleCells_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementaries_;

    items::Selection selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
};

}  // namespace pf
