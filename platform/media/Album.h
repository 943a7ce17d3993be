#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Image.h"

namespace pf {

// The saved-photos album: the folder "Pictures" under the home. Saving writes a new file of a
// name not yet taken ("IMG_0001.jpg" ...), atomically, and reports on the main loop's next
// turn, as the platform does: the saved file (its address, to read the picture back) or why
// it could not be saved.
struct AlbumSaveResult {
    bool saved = false;
    std::string path;   // the new file, when saved
    std::string error;  // why not, when not saved
};

class Album {
public:
    using Completion = std::function<void(const AlbumSaveResult& result)>;

    static std::string folder();
    // The picture as JPEG.
    static void saveImage(const ImagePtr& image, Completion completion);
    // Bytes of a picture file as they are; `extension` without the dot ("jpg", "png").
    static void saveImageData(std::string_view bytes, const std::string& extension, Completion completion);
    // Picture files of the album, oldest name first.
    static std::vector<std::string> pictures();
};

}  // namespace pf
