#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

// Shows a picture placed by the content mode; a missing picture shows nothing.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    // Sized to the picture.
    static std::shared_ptr<ImageView> create(const ImagePtr& image);

    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr& image);
    ImagePtr highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const ImagePtr& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Shows `placeholder` at once, then the picture at `url` when it arrives (from the caches
    // at once). A later call, or the view going away, drops the earlier request's answer.
    void setImageWithURL(const std::string& url, const ImagePtr& placeholder = nullptr,
                         std::function<void(const ImagePtr& image, bool fromNetwork)> completion = nullptr);
    void cancelImageLoad();

    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit ImageView(const Rect& frame);

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    ImageLoadTarget loadTarget_;
};

}  // namespace pf
