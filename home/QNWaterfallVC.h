#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PageSequence.h"
#include "home/WaterfallLayout.h"
#include "home/WaterfallPostCell.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/CollectionView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"

class Post;
class RefreshBaseView;
class RefreshHeaderView;
class RefreshFooterView;
class WaitUploadImage;

namespace pf {
struct PickedImage;
}

// The photo-wall tab: the picture topics of one channel as a waterfall of tiles, ten a page,
// with pull-down reload and pull-up paging; a tap opens the topic, and the camera button leads
// a signed-in user through the camera or the album to the poster.
class QNWaterfallVC : public pf::ViewController,
                      public pf::CollectionViewDataSource,
                      public WaterfallLayoutDelegate,
                      public WaterfallPostCellDelegate,
                      public pf::ActionSheetDelegate {
public:
    static constexpr int kPageLength = 10;

    static std::shared_ptr<QNWaterfallVC> create();
    ~QNWaterfallVC() override;

    void setPindaoId(const std::string& pindaoId) { this->pindaoId = pindaoId; }
    std::string pindaoId;
    std::vector<std::shared_ptr<Post>> dataList;
    std::int32_t beginCount = 0;
    bool isPullDownRefreshing = false;
    std::shared_ptr<RefreshHeaderView> header;
    std::shared_ptr<RefreshFooterView> footer;

    std::shared_ptr<pf::CollectionView> collectionView();
    std::shared_ptr<WaterfallLayout> layout() const { return layout_; }

    // 2 columns upright, 3 otherwise.
    static int columnCountForOrientation(pf::InterfaceOrientation orientation);
    // The tile size of a topic: its first picture's size in points, capped at 2.5 : 1 each way.
    static pf::Size tileSizeForPost(const Post& post);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(pf::InterfaceOrientation orientation, double duration) override;

    void beginRefreshing(RefreshBaseView& view);
    void requestPost(RefreshBaseView& view);
    void clickedCameraBarBtn();

    // pf::CollectionViewDataSource
    int numberOfItemsInSection(pf::CollectionView& collectionView, int section) override;
    std::shared_ptr<pf::CollectionViewCell> cellForItemAtIndexPath(pf::CollectionView& collectionView,
                                                                   const pf::IndexPath& indexPath) override;
    std::shared_ptr<pf::CollectionReusableView> viewForSupplementaryElementOfKind(pf::CollectionView& collectionView,
                                                                                  const std::string& kind,
                                                                                  const pf::IndexPath& indexPath) override;
    // WaterfallLayoutDelegate
    pf::Size sizeForItemAtIndexPath(pf::CollectionView& collectionView, WaterfallLayout& layout,
                                    const pf::IndexPath& indexPath) override;
    // WaterfallPostCellDelegate
    void collectionViewWaterfallCellDidClicked(WaterfallPostCell& cell) override;
    void collectionViewWaterfallCellDidLongPressed(WaterfallPostCell& cell) override;
    // pf::ActionSheetDelegate
    void clickedButtonAtIndex(pf::ActionSheet& sheet, int index) override;

protected:
    QNWaterfallVC() = default;

private:
    void applyReply(RefreshBaseView* view, const pf::Json& reply);
    void openCamera();
    void openAlbum();
    void cameraDidTakePhoto(const pf::PickedImage& photo);
    void openPoster(const std::vector<std::shared_ptr<WaitUploadImage>>& images);

    std::shared_ptr<pf::CollectionView> collectionView_;
    std::shared_ptr<WaterfallLayout> layout_;
    // The wall's page requests in order: a pull-down's starts the wall over, and a pull-up's
    // page asked before it is dropped when it comes.
    PageSequence pageNumbers_;
};
