#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
}
class LookPictureVC;
class ZoomImgItem;

// The viewer's pager: a table turned a quarter so that its rows page sideways, one picture a
// row, with the two turn buttons at the bottom. A single tap on a picture hides or shows the
// bars.
class WM_ImagesZoomController : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static std::shared_ptr<WM_ImagesZoomController> create(const pf::Rect& frame, pf::Size imgViewSize);

    std::vector<std::string> imgs;
    std::weak_ptr<LookPictureVC> delegate;

    void updateImageDate(const std::vector<std::string>& addresses, long selectIndex);
    // Act on the picture of the current page, when its row is on screen.
    void rotationAngle(double degrees);
    void savePicture();
    // The page shown: the table's offset in whole pages.
    long currentPage() const;
    std::shared_ptr<ZoomImgItem> currentItem() const;

    std::shared_ptr<pf::TableView> tableView() const { return tableView_; }
    std::shared_ptr<pf::Button> leftButton() const { return left_; }
    std::shared_ptr<pf::Button> rightButton() const { return right_; }

    // pf::TableViewDataSource, pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

protected:
    WM_ImagesZoomController(const pf::Rect& frame, pf::Size imgViewSize);

private:
    void build();
    void toggleBars();
    void updatePageLabel();

    pf::Size imgViewSize_;
    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<pf::Button> left_, right_;
};
