/*
 * Makes picture records for the composer. fromPicked copies a picker's thumbnail and screen-sized
 * picture into a new record. throughAlbum saves a picture to the album, reads it back as a picked
 * image and hands fromPicked's record to `done`.
 */
#include "writing/WaitUploadImage.h"

#include "platform/foundation/Log.h"
#include "platform/media/Album.h"
#include "platform/media/ImagePicker.h"

std::shared_ptr<WaitUploadImage> WaitUploadImage::fromPicked(const pf::PickedImage& picked)
{
    auto record = create();
    record->smallImage = picked.thumbnail;
    record->fullImage = picked.fullScreenImage;
    return record;
}

void WaitUploadImage::throughAlbum(const pf::ImagePtr& image, std::function<void(const std::shared_ptr<WaitUploadImage>&)> done)
{
    pf::Album::saveImage(image, [done = std::move(done)](const pf::AlbumSaveResult& result) {
        // A failed save stops here; `done` is not called.
        if (!result.saved) {
            pf::Log::warning("picture not saved to the album: %s", result.error.c_str());
            return;
        }
        std::string why;
        if (auto picked = pf::ImagePicker::readPicture(result.path, &why))
            done(fromPicked(*picked));
        else
            pf::Log::warning("saved picture %s could not be read back: %s", result.path.c_str(), why.c_str());
    });
}
