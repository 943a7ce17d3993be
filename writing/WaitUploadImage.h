#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace pf {
class Button;
struct PickedImage;
}  // namespace pf

// One picture of a composer, uploaded the moment it is added; the text sent carries only the
// tag its upload returned.
class WaitUploadImage {
public:
    static std::shared_ptr<WaitUploadImage> create() { return std::shared_ptr<WaitUploadImage>(new WaitUploadImage()); }

    // The grid cell showing the picture (set by the grid).
    std::shared_ptr<pf::Button> imageBtn;
    // "[img:<id>]" once uploaded.
    std::optional<std::string> imageId;
    pf::ImagePtr smallImage;
    pf::ImagePtr fullImage;
    bool isUploadSuccess = false;
    // The last upload was refused, lost or timed out; a tap on the cell tries again.
    bool isUploadFailed = false;
    // Bumped by every new attempt, so that a late answer of an abandoned one is not taken.
    std::uint64_t uploadAttempt = 0;

    // A picture as a picker hands it out: its thumbnail shown, its screen-sized copy sent.
    static std::shared_ptr<WaitUploadImage> fromPicked(const pf::PickedImage& picked);
    // A camera picture or a doodle goes into the album first and comes back from it; `done`
    // only when both worked (a refused write or a picture that cannot be read back is logged).
    static void throughAlbum(const pf::ImagePtr& image,
                             std::function<void(const std::shared_ptr<WaitUploadImage>& record)> done);

protected:
    WaitUploadImage() = default;
};

using WaitUploadImagePtr = std::shared_ptr<WaitUploadImage>;
