/*
 * Shows one picture in the view's bounds, placed by its content mode, or the highlighted picture
 * while highlighted and one is set. `setImageWithURL` shows a placeholder at once, then asks the
 * shared `ImageLoader` for the address through this view's own load target, so a newer request or
 * a cancel silences older replies.
 */
#include "platform/ui/ImageView.h"

namespace pf {

std::shared_ptr<ImageView> ImageView::create(const Rect& frame)
{
    return std::shared_ptr<ImageView>(new ImageView(frame));
}

std::shared_ptr<ImageView> ImageView::create(const ImagePtr& image)
{
    // The frame starts at the origin, sized to the picture's points; a null picture gives an empty
    // frame.
    auto view = create(Rect{{0, 0}, image ? image->size() : Size{}});
    view->setImage(image);
    return view;
}

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const ImagePtr& image)
{
    // Only a different pointer redraws.
    if (image == image_)
        return;
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const ImagePtr& image)
{
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setImageWithURL(const std::string& url, const ImagePtr& placeholder,
                                std::function<void(const ImagePtr&, bool)> completion)
{
    // An empty address also cancels the pending load, so an older reply cannot replace the
    // placeholder.
    setImage(placeholder);
    if (url.empty()) {
        ImageLoader::shared().cancel(loadTarget_);
        return;
    }
    // The loader calls back only while this is the target's latest request and the target (a
    // member of this view) lives, so the weak pointer is only a second guard.
    std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(shared());
    ImageLoader::shared().load(url, loadTarget_, nullptr,
                               [weak, completion = std::move(completion)](const ImageLoadResult& result) {
                                   auto self = weak.lock();
                                   if (!self)
                                       return;
                                   if (result.image)
                                       self->setImage(result.image);
                                   // A failure still calls back with nullptr and leaves the
                                   // placeholder; the flag is true only for a fresh download, not
                                   // a cache hit.
                                   if (completion)
                                       completion(result.image, result.cacheType == ImageCacheType::None);
                               });
}

void ImageView::cancelImageLoad()
{
    ImageLoader::shared().cancel(loadTarget_);
}

Size ImageView::sizeThatFits(Size) const
{
    return image_ ? image_->size() : Size{};
}

void ImageView::draw(cairo_t* cr, const Rect& rect)
{
    const ImagePtr& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    // Always draws into the whole bounds, whatever `rect` is; a null picture draws nothing.
    drawImage(shown, cr, bounds(), contentMode());
}

}  // namespace pf
