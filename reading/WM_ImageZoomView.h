#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace pf {
class ImageView;
class PinchGestureRecognizer;
class ProgressHUD;
class ProgressView;
}  // namespace pf

// One picture of the viewer: loaded from its address with a progress bar, fitted to the view
// (never enlarged), zoomed between 1 and 5 times, turned by quarter turns and saved to the
// album. A single tap on the picture says so to whoever listens; a double tap zooms, and so
// does a pinch.
class WM_ImageZoomView : public pf::View, public pf::ScrollViewDelegate {
public:
    static constexpr double kMinimumScale = 1.0;
    static constexpr double kMaximumScale = 5.0;
    static constexpr double kToastSeconds = 3.0;

    static std::shared_ptr<WM_ImageZoomView> create(const pf::Rect& frame);

    void resetViewFrame(const pf::Rect& frame);
    void uddateImageWithUrl(const std::string& url);
    void rotationAngle(double degrees);
    void savePicture();

    // The size a picture of `image` takes in a view of `view`: its own when it fits, else the
    // largest that fits with its proportions; 0 by 0 for an empty picture.
    static pf::Size fittedSize(pf::Size image, pf::Size view);

    const std::string& url() const { return url_; }
    std::shared_ptr<pf::ScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<pf::ImageView> containerView() const { return containerView_; }
    std::shared_ptr<pf::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<pf::ProgressView> progress() const { return progress_; }
    std::shared_ptr<pf::ProgressHUD> hud() const { return hud_.lock(); }

    // pf::ScrollViewDelegate
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView& scrollView) override;
    void scrollViewDidZoom(pf::ScrollView& scrollView) override;

protected:
    explicit WM_ImageZoomView(const pf::Rect& frame);

private:
    void build();
    void showImage(const pf::ImagePtr& image);
    void centreContent();
    void singleTap();
    void doubleTap();
    void pinched(pf::PinchGestureRecognizer& pinch);
    void toast(const std::string& text);

    std::shared_ptr<pf::ScrollView> scrollView_;
    std::shared_ptr<pf::ImageView> containerView_;
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<pf::ProgressView> progress_;
    std::weak_ptr<pf::ProgressHUD> hud_;
    pf::AffineTransform oldTransform_;
    std::string url_;
    double pinchStartScale_ = 1;
    pf::ImageLoadTarget target_;
};
