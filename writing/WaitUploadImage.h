#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace pf {
class Button;
}

// One picture of a composer waiting for its upload: what the grid shows, what is sent, and
// the tag the upload brought back.
class WaitUploadImage {
public:
    static std::shared_ptr<WaitUploadImage> create() { return std::make_shared<WaitUploadImage>(); }

    // The grid cell showing the picture; set by the grid.
    std::shared_ptr<pf::Button> imageBtn;
    // "[img:<id>]" once uploaded.
    std::optional<std::string> imageId;
    pf::ImagePtr smallImage;
    pf::ImagePtr fullImage;
    bool isUploadSuccess = false;
    // The last upload ended without a tag or took too long; a tap or a send starts it again.
    bool isUploadFailed = false;
    // Which upload is the current one; the answer of an earlier one is not heard.
    int uploadAttempt = 0;
};
