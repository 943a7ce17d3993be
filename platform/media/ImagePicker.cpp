/*
 * Runs picture picking through a process-wide list of pickers waiting for an answer. `present`
 * adds the picker to that list, lays a PickerScreen over the key window's root and hands the
 * picker to the host; `finishPicking` or `cancel` takes it off the list, tells one callback and
 * closes the screen. The list holds shared pointers, so a presented picker lives until answered or
 * until `reset` clears the list. Each chosen file becomes a PickedImage with a square crop, a
 * thumbnail and a screen-fitted copy.
 */
#include "platform/media/ImagePicker.h"
#include "platform/foundation/ProcessState.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/foundation/Home.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {
ImagePicker::Host& host()
{
    // The host is cleared by `reset`, which the waiting list registers with the process reset on
    // its first use.
    static ImagePicker::Host h;
    return h;
}

std::vector<std::shared_ptr<ImagePicker>>& waiting()
{
    static std::vector<std::shared_ptr<ImagePicker>> list;
    static const bool resets = [] {
        pf::ProcessState::onReset("ImagePicker", [] { ImagePicker::reset(); });
        return true;
    }();
    (void)resets;
    return list;
}

ImagePtr squareCrop(const ImagePtr& image)
{
    const Size size = image->size();
    // The largest centred square: a 400×300 picture gives a 300-point square starting at x 50, y
    // 0.
    const double side = std::min(size.width, size.height);
    return image->cropped(Rect{(size.width - side) / 2, (size.height - side) / 2, side, side});
}

ImagePtr thumbnailOf(const ImagePtr& image)
{
    const ImagePtr square = squareCrop(image);
    return square ? square->resized({PickedImage::kThumbnailSide, PickedImage::kThumbnailSide}, kScreenScale) : nullptr;
}

// The picture within the screen's pixels, its proportions kept; a smaller one as it is.
ImagePtr fullScreenOf(const ImagePtr& image)
{
    const double limitW = kScreenWidth * kScreenScale;
    const double limitH = kScreenHeight * kScreenScale;
    const double w = image->pixelWidth();
    const double h = image->pixelHeight();
    // The factor never exceeds 1, so only larger pictures shrink, by the tighter limit: a picture
    // twice the limit wide and within it high halves both sides. Each side keeps at least one
    // pixel and is turned back into points by dividing by the scale.
    const double factor = std::min({1.0, limitW / w, limitH / h});
    if (factor >= 1)
        return image;
    return image->resized({std::max(1.0, std::round(w * factor)) / kScreenScale, std::max(1.0, std::round(h * factor)) / kScreenScale},
                          kScreenScale);
}
}  // namespace

std::optional<PickedImage> PickedImage::fromFile(const std::string& path, bool editing)
{
    ImagePtr image = Image::fromFile(path);
    if (!image)
        return std::nullopt;
    return PickedImage{path, image, editing ? squareCrop(image) : nullptr, thumbnailOf(image), fullScreenOf(image)};
}

std::shared_ptr<ImagePicker> ImagePicker::create(ImagePickerSource source)
{
    return std::make_shared<ImagePicker>(source);
}

ImagePicker::ImagePicker(ImagePickerSource source) : sourceType(source) {}

namespace {
bool& cameraAvailable()
{
    static bool available = true;
    return available;
}
}  // namespace

bool ImagePicker::isSourceTypeAvailable(ImagePickerSource source)
{
    // Every source is a choice of picture files here, the camera's included, unless the
    // machine is said to have no camera.
    return source != ImagePickerSource::Camera || cameraAvailable();
}

void ImagePicker::setCameraAvailable(bool available)
{
    cameraAvailable() = available;
}

std::optional<PickedImage> ImagePicker::readPicture(const std::string& path, std::string* why)
{
    // errno is cleared so an earlier error is not reported: a failed read with errno unset reads
    // "not a file", and bytes that do not decode read "not a picture".
    errno = 0;
    const std::optional<std::string> bytes = file::read(path);
    ImagePtr image = bytes ? Image::fromData(*bytes) : nullptr;
    if (!image) {
        if (why)
            *why = bytes ? "not a picture" : errno != 0 ? std::strerror(errno) : "not a file";
        return std::nullopt;
    }
    // Unlike `PickedImage::fromFile`, no edited picture is made here.
    return PickedImage{path, image, nullptr, thumbnailOf(image), fullScreenOf(image)};
}

namespace {
// What the picker lays over the screens while it is open; the host offers the choice over it.
class PickerScreen : public ViewController {
public:
    static std::shared_ptr<PickerScreen> create() { return std::shared_ptr<PickerScreen>(new PickerScreen()); }
};
}  // namespace

void ImagePicker::present()
{
    auto self = shared_from_this();
    // A picker already waiting is not added or laid over again, but it is handed to the host once
    // more.
    if (!isPresented()) {
        waiting().push_back(self);
        // From the window's root the presentation goes above whatever is presented already, as
        // it would from any screen on show.
        const auto window = Window::keyWindow();
        // With no key window or root, the picker still waits, just without a screen to dismiss
        // later.
        if (const auto root = window ? window->rootViewController() : nullptr) {
            screen_ = PickerScreen::create();
            root->presentViewController(screen_, true);
        }
    }
    if (host())
        host()(self);
}

bool ImagePicker::isPresented() const
{
    const auto& list = waiting();
    return std::any_of(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
}

void ImagePicker::leaveWaiting()
{
    auto& list = waiting();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; }), list.end());
}

void ImagePicker::close()
{
    // A screen its opener dismissed already has left its stack: dismissing it again does nothing.
    const auto screen = std::move(screen_);
    if (closesItself && screen)
        screen->dismissViewControllerAnimated(true);
}

void ImagePicker::finishPicking(const std::vector<std::string>& files)
{
    // An answer to a picker no longer waiting is ignored, so only the first answer counts.
    if (!isPresented())
        return;
    // Leaving the list may drop the last reference, so `keep` holds the picker through the
    // callbacks and `close`.
    auto keep = shared_from_this();
    leaveWaiting();
    std::vector<PickedImage> picked;
    for (const auto& path : files) {
        // Unreadable files do not count toward the limit: with a limit of 1 and files [not a
        // picture, a.jpg, b.jpg], only a.jpg is kept.
        if (selectionLimit > 0 && static_cast<int>(picked.size()) >= selectionLimit)
            break;
        if (auto image = PickedImage::fromFile(path, allowsEditing))
            picked.push_back(std::move(*image));
    }
    if (picked.empty()) {
        if (onCancel)
            onCancel();
    } else if (onFinish) {
        onFinish(picked);
    }
    close();
}

void ImagePicker::cancel()
{
    if (!isPresented())
        return;
    auto keep = shared_from_this();
    leaveWaiting();
    if (onCancel)
        onCancel();
    close();
}

void ImagePicker::setHost(Host h)
{
    host() = std::move(h);
}

std::vector<std::shared_ptr<ImagePicker>> ImagePicker::presented()
{
    // A copy, so a test can answer pickers while going through the result.
    return waiting();
}

void ImagePicker::reset()
{
    // Waiting pickers are dropped without their callbacks running and without their screens being
    // closed.
    waiting().clear();
    host() = nullptr;
    cameraAvailable() = true;
}

}  // namespace pf
