#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ViewController.h"

class PersonageSlideBackgroundView;
class PersonageTableVC;
namespace pf {
class CollectionViewFlowLayout;
class Label;
class ScrollView;
}  // namespace pf

// A tab title of the personal page's bar.
class PersonageSlideBarItem : public pf::CollectionViewCell {
public:
    static std::shared_ptr<PersonageSlideBarItem> create(const pf::Rect& frame = {});
    std::shared_ptr<pf::Label> titleLabel;

protected:
    explicit PersonageSlideBarItem(const pf::Rect& frame);
    void build();
};

// The personal page of one user: a 200-point header, a bar of five tabs under it and the tabs'
// lists side by side. Scrolling a list up slides the bar and the lists over the header; back
// at the top they slide down again.
class PersonageSlideVC : public pf::ViewController, public pf::CollectionViewDataSource, public pf::CollectionViewDelegate {
public:
    static constexpr double kHeaderHeight = 200;
    static constexpr double kBarHeight = 34;
    static constexpr long kNoSelection = std::numeric_limits<long>::max();

    // `userId` is none when the opener named nobody.
    static std::shared_ptr<PersonageSlideVC> initWithUserId(const std::optional<std::string>& userId);
    ~PersonageSlideVC() override;

    // "" too when the opener named nobody.
    std::string userId;
    long selectedIndex = kNoSelection;
    std::shared_ptr<PersonageSlideBackgroundView> header;
    std::shared_ptr<pf::CollectionView> segmentBar;
    std::shared_ptr<pf::CollectionViewFlowLayout> segmentBarLayout;
    std::shared_ptr<pf::View> indicatorBgView;
    std::shared_ptr<pf::View> indicator;
    std::shared_ptr<pf::ScrollView> slideView;

    std::vector<std::shared_ptr<PersonageTableVC>> viewControllers() const { return viewControllers_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setSelectedIndex(long index);
    void scrollToViewWithIndex(long index, bool animated);
    void reset();
    void personageTableVCUp();
    void personageTableVCDown();
    void back();

    // pf::CollectionViewDataSource / pf::CollectionViewDelegate
    int numberOfItemsInSection(pf::CollectionView& collectionView, int section) override;
    std::shared_ptr<pf::CollectionViewCell> cellForItemAtIndexPath(pf::CollectionView& collectionView,
                                                                   const pf::IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(pf::CollectionView& collectionView, const pf::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(pf::CollectionView& collectionView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

protected:
    PersonageSlideVC() = default;

private:
    // Moves the bar to `barY` and the lists under it, animated, unless both are there already.
    void moveBar(double barY);
    std::vector<std::shared_ptr<PersonageTableVC>> viewControllers_;
    // The opener named nobody: the header asks for user "0", as it does for no one else.
    bool forNobody_ = false;
};
