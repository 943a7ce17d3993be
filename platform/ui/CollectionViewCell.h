#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {

class CollectionView;

// A view a collection view places and reuses: a supplementary view (a section header), or the
// base of the cells.
class CollectionReusableView : public View {
public:
    static std::shared_ptr<CollectionReusableView> create(const Rect& frame = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the view is dequeued again; subclasses clear what the last item left.
    virtual void prepareForReuse() {}

protected:
    explicit CollectionReusableView(const Rect& frame);

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

// An item of a collection view. Screens put their views into `contentView`. A tap selects the
// item (when the delegate agrees) and shows the selected background, if one is set.
class CollectionViewCell : public CollectionReusableView {
public:
    static std::shared_ptr<CollectionViewCell> create(const Rect& frame = {});

    // Made on first use, the size of the cell.
    std::shared_ptr<View> contentView();
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);

    bool isSelected() const { return selected_; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setSelected(bool selected);
    virtual void setHighlighted(bool highlighted);
    void prepareForReuse() override;

    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

protected:
    explicit CollectionViewCell(const Rect& frame);

private:
    friend class CollectionView;
    void updateBackgrounds();

    std::weak_ptr<CollectionView> collectionView_;
    std::shared_ptr<View> contentView_, backgroundView_, selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace pf
