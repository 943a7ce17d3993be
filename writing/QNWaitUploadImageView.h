#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "writing/WaitUploadImage.h"

namespace pf {
class Button;
class Control;
}  // namespace pf

class QNWaitUploadImageViewDelegate {
public:
    virtual ~QNWaitUploadImageViewDelegate() = default;
    virtual void waitUploadImageviewDidClickedAddPhotoBtn() {}
    virtual void waitUploadImageviewDidRemovedPhotoBtn() {}
};

// The picture grid of a composer: up to nine pictures in four columns of 75-point cells and an
// add cell after them. Each picture starts its upload the moment it is added.
class QNWaitUploadImageView : public pf::View {
public:
    static constexpr std::size_t kMaxImages = 9;
    // A picture upload that goes this long without a byte moving counts as failed.
    static constexpr double kUploadTimeout = 120;
    // Subview tags within a cell.
    static constexpr int kSpinnerTag = 1;
    static constexpr int kFailedMarkTag = 2;

    static std::shared_ptr<QNWaitUploadImageView> create(const pf::Rect& frame);

    std::weak_ptr<QNWaitUploadImageViewDelegate> delegate;
    // Shared with the wrapper that shows the grid; the order is the order of addition.
    std::shared_ptr<std::vector<WaitUploadImagePtr>> imageList;
    pf::Size contentSize;
    std::shared_ptr<pf::Button> addPhoto;

    // Needs `smallImage` and `fullImage`; dropped beyond the ninth picture.
    void addImageOnView(const WaitUploadImagePtr& image);
    // The origin a cell of that index takes at width `width`.
    static pf::Point cellOrigin(std::size_t index, double width);

    // Takes these pictures out of the grid; those no longer in it are passed over.
    void removeImages(const std::vector<WaitUploadImagePtr>& images);
    // Uploads `image` again when its last upload failed (what a tap on its failed mark does).
    void retryIfFailed(const WaitUploadImagePtr& image);

    void clickedAddPhotoBtn(pf::Control& sender);
    void clickedDelBtn(pf::Control& sender);
    void reorderImageBtns();
    void setFrame(const pf::Rect& frame) override;

protected:
    explicit QNWaitUploadImageView(const pf::Rect& frame);

private:
    void build();
    void startUpload(const WaitUploadImagePtr& image);
    void finishUpload(const WaitUploadImagePtr& image, std::uint64_t attempt, const std::optional<std::string>& tag);
    void retryUpload(pf::Control& sender);
    WaitUploadImagePtr recordOfCell(const pf::View* cell) const;
};
