/*
 * One zoomable picture page: a scroll view holds a container sized to the shown picture, and the
 * picture view sits inside that container. uddateImageWithUrl clears the page and gets the address
 * either from the loader's cache or through a download that drives the progress bar. showImage
 * then fits the picture, resets its zoom and turn, and centres it. The scroll view zooms the
 * container and centreContent re-centres it after each zoom. Taps, pinches, turns and saving all
 * act on this same state.
 */
#include "reading/WM_ImageZoomView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/YTLocalizable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/media/Album.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Window.h"
#include "reading/ReadingNotifications.h"

std::shared_ptr<WM_ImageZoomView> WM_ImageZoomView::create(const pf::Rect& frame)
{
    // build binds the gestures and the scroll delegate to weak references of this view, so it runs
    // only after the view is owned.
    auto view = std::shared_ptr<WM_ImageZoomView>(new WM_ImageZoomView(frame));
    view->build();
    return view;
}

WM_ImageZoomView::WM_ImageZoomView(const pf::Rect& frame) : pf::View(frame) {}

void WM_ImageZoomView::build()
{
    setBackgroundColor(pf::Color::black());
    setClipsToBounds(true);
    scrollView_ = pf::ScrollView::create(bounds());
    scrollView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBounces(false);
    // This view tells the scroll view which subview zooms and re-centres it after each zoom.
    scrollView_->setDelegate(self<pf::ScrollViewDelegate>());
    scrollView_->setMaximumZoomScale(kMaximumScale);
    scrollView_->setMinimumZoomScale(kMinimumScale);
    scrollView_->setZoomScale(1);
    addSubview(scrollView_);

    containerView_ = pf::ImageView::create(bounds());
    containerView_->setUserInteractionEnabled(true);
    scrollView_->addSubview(containerView_);
    imageView_ = pf::ImageView::create(bounds());
    containerView_->addSubview(imageView_);
    // Records the picture view's transform before any turn; showImage restores it for each new
    // picture.
    oldTransform_ = imageView_->transform();

    // Both taps sit on the picture's container, which is as large as the shown picture: a tap
    // on the black around it does nothing.
    auto doubleTap = pf::TapGestureRecognizer::create(
        pf::weakBind(self<WM_ImageZoomView>(), [](WM_ImageZoomView& v) { v.doubleTap(); }));
    doubleTap->numberOfTapsRequired = 2;
    auto singleTap = pf::TapGestureRecognizer::create(
        pf::weakBind(self<WM_ImageZoomView>(), [](WM_ImageZoomView& v) { v.singleTap(); }));
    // A single tap waits until a double tap has failed, so a double tap never also posts the
    // single-tap notice.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    containerView_->addGestureRecognizer(doubleTap);
    containerView_->addGestureRecognizer(singleTap);
    // Two fingers zoom around the point between them, anywhere over the page.
    scrollView_->addGestureRecognizer(pf::PinchGestureRecognizer::create(pf::weakBind(
        self<WM_ImageZoomView>(), [](WM_ImageZoomView& v, pf::GestureRecognizer& g) {
            v.pinched(static_cast<pf::PinchGestureRecognizer&>(g));
        })));

    // A 2-point bar across the middle with 15 points on each side, hidden until resetViewFrame
    // shows it.
    progress_ = pf::ProgressView::create(pf::Rect{15, (bounds().size.height - 2) / 2, bounds().size.width - 30, 2});
    progress_->setProgress(0);
    progress_->progressTintColor = pf::Color::blue();
    progress_->trackTintColor = pf::Color::white();
    progress_->setHidden(true);
    addSubview(progress_);
}

void WM_ImageZoomView::resetViewFrame(const pf::Rect& frame)
{
    setFrame(frame);
    scrollView_->setFrame(bounds());
    containerView_->setFrame(bounds());
    progress_->setFrame({15, (frame.size.height - 2) / 2, frame.size.width - 30, 2});
    // The bar shows here; showImage hides it again.
    progress_->setHidden(false);
}

void WM_ImageZoomView::uddateImageWithUrl(const std::string& url)
{
    // Scrolling stays off and the old picture is cleared until the new one arrives, so the old
    // picture never shows under the new address.
    scrollView_->setScrollEnabled(false);
    imageView_->setImage(nullptr);
    url_ = url;
    pf::ImageLoader& loader = pf::ImageLoader::shared();
    // A cached picture shows at once, with no progress bar.
    if (auto cached = loader.cachedImage(url)) {
        progress_->setHidden(true);
        showImage(cached);
        return;
    }
    // Every step of the picture's arrival acts on this view, and the load belongs to its target,
    // which goes with the view: the view is not kept for it.
    std::weak_ptr<WM_ImageZoomView> weak = self<WM_ImageZoomView>();
    // A reused page asks anew: the loader drops the answer to the address it showed before.
    loader.load(
        url, target_,
        [weak](std::int64_t received, std::int64_t expected) {
            // With no known total size, the bar stays where it is.
            if (auto v = weak.lock(); v && expected > 0)
                v->progress_->setProgress(static_cast<double>(received) / static_cast<double>(expected));
        },
        [weak, url](const pf::ImageLoadResult& result) {
            auto v = weak.lock();
            // A changed url_ means this page has moved on to another picture, so the late answer
            // is dropped.
            if (!v || v->url_ != url)
                return;
            // A failed download shows no picture: the container shrinks to nothing, so a tap
            // on that page closes nothing and only the back button leaves the viewer.
            v->showImage(result.ok() ? result.image : nullptr);
        });
}

pf::Size WM_ImageZoomView::fittedSize(pf::Size image, pf::Size view)
{
    const double w = image.width, h = image.height;
    // An empty or missing picture takes no room.
    if (w <= 0 || h <= 0)
        return {0, 0};
    // Only a picture larger than the view on some side shrinks. For 1000 by 500 in 320 by 480, the
    // width scale 0.32 gives 320 by 160, which fits. For 500 by 2000, the width scale 0.64 gives a
    // height of 1280, which is too tall, so the height scale 0.24 gives 120 by 480.
    if (w > view.width || h > view.height) {
        const float byWidth = static_cast<float>(view.width / w);
        const double fittedH = h * byWidth;
        if (fittedH > view.height) {
            const float byHeight = static_cast<float>(view.height / h);
            return {w * byHeight, view.height};
        }
        return {view.width, fittedH};
    }
    return {w, h};
}

void WM_ImageZoomView::showImage(const pf::ImagePtr& image)
{
    scrollView_->setScrollEnabled(true);
    progress_->setHidden(true);
    imageView_->setImage(image);
    // Earlier turns belong to the picture shown before.
    imageView_->setTransform(oldTransform_);
    const pf::Size size = fittedSize(image ? image->size() : pf::Size{}, bounds().size);
    imageView_->setFrame({0, 0, size.width, size.height});
    // Zoom returns to 1 before sizing, so the frames and content size set next are unscaled ones
    // that match the fitted picture.
    scrollView_->setZoomScale(1);
    scrollView_->setContentOffset({0, 0});
    containerView_->setBounds(imageView_->bounds());
    containerView_->setFrame({0, 0, size.width, size.height});
    scrollView_->setContentSize(size);
    scrollView_->setZoomScale(scrollView_->minimumZoomScale());
    centreContent();
}

std::shared_ptr<pf::View> WM_ImageZoomView::viewForZoomingInScrollView(pf::ScrollView&)
{
    return containerView_;
}

void WM_ImageZoomView::scrollViewDidZoom(pf::ScrollView&)
{
    centreContent();
}

void WM_ImageZoomView::centreContent()
{
    const pf::EdgeInsets inset = scrollView_->contentInset();
    const pf::Rect frame = containerView_->frame();
    const pf::Size box = scrollView_->bounds().size;
    // Half the spare room on each axis, never negative: a 320 by 160 container in a 320 by 480 box
    // sits at (0, 160). Once zoomed past the box it stays at 0 and scrolls.
    const double x = std::max(0.0, (box.width - inset.left - inset.right - frame.size.width) / 2);
    const double y = std::max(0.0, (box.height - inset.top - inset.bottom - frame.size.height) / 2);
    containerView_->setFrame({x, y, frame.size.width, frame.size.height});
}

void WM_ImageZoomView::singleTap()
{
    // Posted with no sender; the pager listens and toggles its bars.
    pf::NotificationCenter::defaultCenter().post(reading::kClickedPictureInZoomView, nullptr, pf::Json::object());
}

void WM_ImageZoomView::doubleTap()
{
    const double scale = scrollView_->zoomScale();
    // From the least zoom up to just below the most, it jumps to the most; at the most it goes
    // back to the least, animated.
    if (scale >= scrollView_->minimumZoomScale() && scale < scrollView_->maximumZoomScale())
        scrollView_->setZoomScale(scrollView_->maximumZoomScale(), true);
    else
        scrollView_->setZoomScale(scrollView_->minimumZoomScale(), true);
}

void WM_ImageZoomView::pinched(pf::PinchGestureRecognizer& pinch)
{
    // Records the scale when the pinch begins, which pinch.scale() then multiplies.
    if (pinch.state() == pf::GestureState::Began)
        pinchStartScale_ = scrollView_->zoomScale();
    // Zooms only while the pinch is recognising and a picture is shown.
    if (!pinch.isRecognizing() || !imageView_->image())
        return;
    const double from = scrollView_->zoomScale();
    const double to = std::clamp(pinchStartScale_ * pinch.scale(), scrollView_->minimumZoomScale(),
                                 scrollView_->maximumZoomScale());
    // The picture's point between the fingers stays under them.
    const pf::Point inContent = pinch.locationInView(scrollView_.get());
    const pf::Point offset = scrollView_->contentOffset();
    // The location is in content coordinates; subtracting the offset gives the finger point on
    // screen.
    const pf::Point onScreen{inContent.x - offset.x, inContent.y - offset.y};
    const pf::Point origin = containerView_->frame().origin;
    // The same point in the picture's unzoomed coordinates.
    const pf::Point held{(inContent.x - origin.x) / from, (inContent.y - origin.y) / from};
    const pf::Size box = scrollView_->bounds().size;
    // The centre of the visible rect, at the new scale, that puts `held` back under onScreen. The
    // rect is the box divided by the scale, so at 2 times a 320 by 480 box shows 160 by 240 of the
    // picture.
    const pf::Point centre{(held.x * to - onScreen.x + box.width / 2) / to,
                           (held.y * to - onScreen.y + box.height / 2) / to};
    const double w = box.width / to, h = box.height / to;
    scrollView_->zoomToRect({centre.x - w / 2, centre.y - h / 2, w, h}, false);
}

void WM_ImageZoomView::rotationAngle(double degrees)
{
    // Added to the current turn, so turns add up: two 90-degree turns make a half turn.
    const pf::AffineTransform turned =
        imageView_->transform().concat(pf::AffineTransform::rotation(degrees * std::numbers::pi / 180));
    std::weak_ptr<WM_ImageZoomView> weak = self<WM_ImageZoomView>();
    pf::Animation::animateWithDuration(0.2, [weak, turned] {
        if (auto v = weak.lock()) {
            v->imageView_->setTransform(turned);
            // Each turn also returns the zoom to its least.
            v->scrollView_->setZoomScale(v->scrollView_->minimumZoomScale());
        }
    });
}

void WM_ImageZoomView::savePicture()
{
    pf::ImagePtr image = imageView_->image();
    if (!image) {
        // Nothing is loaded yet, so only a notice shows.
        toast(YTLocalizable::localized("图片未加载完，请稍后！"));
        return;
    }
    // The album's answer says on the window whether the picture was saved, also when the viewer
    // was closed meanwhile.
    pf::Album::saveImage(image, pf::keepBind(self<WM_ImageZoomView>(), [](WM_ImageZoomView& v, const pf::AlbumSaveResult& r) {
                             v.toast(YTLocalizable::localized(r.saved ? "保存图片成功" : "保存图片失败"));
                         }));
}

void WM_ImageZoomView::toast(const std::string& text)
{
    // With no key window, no notice shows.
    auto window = pf::Application::sharedApplication().keyWindow();
    if (!window)
        return;
    auto hud = pf::ProgressHUD::showHUDAddedTo(window, true);
    hud->setMode(pf::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->margin = 10;
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, kToastSeconds);
    // Held weakly: the notice removes itself after kToastSeconds, and hud() may then give nothing.
    hud_ = hud;
}
