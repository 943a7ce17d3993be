#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "writing/QNWaitUploadImageView.h"

namespace pf {
class ScrollView;
}

class WaitUploadImageDelegate {
public:
    virtual ~WaitUploadImageDelegate() = default;
    virtual void waitUploadImageViewdidClickedAddPhotoBtn() {}
};

// The picture panel of the reply box: the grid in a scroll view, announcing every change of the
// picture count (kWaitUploadImageViewImageListChange).
class WaitUploadImageView : public pf::View, public QNWaitUploadImageViewDelegate {
public:
    static std::shared_ptr<WaitUploadImageView> create(const pf::Rect& frame);

    std::weak_ptr<WaitUploadImageDelegate> delegate;
    // The grid's own list.
    std::shared_ptr<std::vector<WaitUploadImagePtr>> imageList;
    std::shared_ptr<pf::ScrollView> sv;
    std::shared_ptr<QNWaitUploadImageView> waitView;

    void addImageOnView(const WaitUploadImagePtr& image);
    void removeImages(const std::vector<WaitUploadImagePtr>& images);

    void waitUploadImageviewDidClickedAddPhotoBtn() override;
    void waitUploadImageviewDidRemovedPhotoBtn() override;

protected:
    explicit WaitUploadImageView(const pf::Rect& frame);

private:
    void build();
    void listChanged();
};
