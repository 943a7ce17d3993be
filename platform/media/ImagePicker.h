#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace pf {

enum class ImagePickerSource { PhotoLibrary, Camera, SavedPhotosAlbum };

// One chosen picture: its file, the picture as chosen, with editing on the edited one (the
// centred square a person would crop to; empty without editing), and the two sizes a photo
// library hands out: a square thumbnail of 75 points and the picture fitted to the screen.
struct PickedImage {
    static constexpr double kThumbnailSide = 75;

    std::string path;
    ImagePtr original;
    ImagePtr edited;
    ImagePtr thumbnail;
    ImagePtr fullScreenImage;

    // Reads a picture back by its address (a file of the album): the picture, its thumbnail
    // and its full-screen image; none when the file is not a readable picture.
    static std::optional<PickedImage> fromFile(const std::string& path, bool editing = false);
};

class ViewController;

// Lets a person choose pictures from one source. The picker is presented like any screen, over
// what the key window shows: the screen under it disappears when it opens and appears again
// when it closes. The choice itself is offered by the host of the program (the desktop
// window's file chooser), and whoever answers calls `finishPicking` or `cancel`. Headless there
// is no host, and a test answers the pickers waiting in `presented()`. There is no camera
// here: the camera's host answers with a picture file too.
class ImagePicker : public std::enable_shared_from_this<ImagePicker> {
public:
    using Host = std::function<void(const std::shared_ptr<ImagePicker>&)>;

    static std::shared_ptr<ImagePicker> create(ImagePickerSource source = ImagePickerSource::PhotoLibrary);
    static bool isSourceTypeAvailable(ImagePickerSource source);
    // A machine without a camera (a test, a desktop told so): the camera source is unavailable.
    static void setCameraAvailable(bool available);
    // A picture file read as a picker hands it out; none when it is no picture, and then
    // `why` (when given) says what went wrong.
    static std::optional<PickedImage> readPicture(const std::string& path, std::string* why = nullptr);

    ImagePickerSource sourceType;
    // The title the picker shows ("" for the platform's own).
    std::string title;
    bool allowsEditing = false;
    // How many pictures may be chosen: 1 for a single picture, 0 for any number.
    int selectionLimit = 1;
    // Told once: with the pictures that could be read (in the order chosen), or of the cancel.
    std::function<void(const std::vector<PickedImage>&)> onFinish;
    std::function<void()> onCancel;
    // Answered, the picker closes (animated) once `onFinish` or `onCancel` has run, unless that
    // closed it already (its presenter dismissing what it presents) or this is false: then the
    // opener dismisses it when it is done with it.
    bool closesItself = true;

    // Presents the picker and hands it to the host; it stays alive until answered.
    void present();
    bool isPresented() const;

    // The answer. Files that are not pictures are left out; past the limit, the first ones
    // are kept. An answer with no readable picture counts as a cancel.
    void finishPicking(const std::vector<std::string>& files);
    void cancel();

    // The program's host (nullptr: headless, answered by tests).
    static void setHost(Host host);
    // Pickers presented and not answered yet, oldest first.
    static std::vector<std::shared_ptr<ImagePicker>> presented();
    static void reset();

    explicit ImagePicker(ImagePickerSource source);

private:
    void leaveWaiting();
    void close();

    std::shared_ptr<ViewController> screen_;
};

}  // namespace pf
