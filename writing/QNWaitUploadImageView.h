#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "writing/WaitUploadImage.h"

namespace pf {
class Button;
}

class QNWaitUploadImageViewDelegate {
public:
    virtual ~QNWaitUploadImageViewDelegate() = default;
    virtual void waitUploadImageviewDidClickedAddPhotoBtn() {}
    virtual void waitUploadImageviewDidRemovedPhotoBtn() {}
};

// The grid of up to nine pictures of a composer, four to a row, with the add-picture cell after
// the last one. Every picture starts uploading the moment it is added; a picture whose upload
// fails (no tag, or no answer in time) shows a failed mark, and a tap on it uploads it again.
class QNWaitUploadImageView : public pf::View {
public:
    static constexpr int kMaxImages = 9;
    static constexpr double kCellSide = 75;
    // An upload that has not answered by then counts as failed.
    static constexpr double kUploadTimeoutSeconds = 120;
    // Tags of the cell's spinner and of its failed mark.
    static constexpr int kSpinnerTag = 1;
    static constexpr int kFailedMarkTag = 2;

    static std::shared_ptr<QNWaitUploadImageView> create(const pf::Rect& frame = {});

    std::weak_ptr<QNWaitUploadImageViewDelegate> delegate;
    // The pictures in grid order.
    std::vector<std::shared_ptr<WaitUploadImage>> imageList;
    pf::Size contentSize;
    std::shared_ptr<pf::Button> addPhoto;

    // Adds the picture and starts its upload; ignored with nine pictures already or without a
    // full image.
    void addImageOnView(const std::shared_ptr<WaitUploadImage>& image);
    // Starts the upload of a picture of the grid again (after it failed).
    void retryUpload(const std::shared_ptr<WaitUploadImage>& image);
    void clickedAddPhotoBtn();
    void clickedDelBtn(pf::Button& deleteButton);

protected:
    explicit QNWaitUploadImageView(const pf::Rect& frame);

private:
    void setUp();
    void reorderImageBtns();
    void startUpload(const std::shared_ptr<WaitUploadImage>& image);
    void finishUpload(const std::shared_ptr<WaitUploadImage>& image, int attempt, const std::optional<std::string>& tag);
    void showState(const WaitUploadImage& image);
};
