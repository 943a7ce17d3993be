/*
 * Saves picture bytes into the home's Pictures folder under the first free numbered name, and
 * lists the numbered files there. Every outcome reaches the caller through `report`, which queues
 * the completion on the run loop with dispatchAsync, so a completion never runs inside `saveImage`
 * or `saveImageData`.
 */
#include "platform/media/Album.h"

#include <cstdio>

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {
void report(Album::Completion completion, AlbumSaveResult result)
{
    if (!completion)
        return;
    // The completion and the result are moved into the queued closure, so both outlive this call.
    dispatchAsync([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void fail(Album::Completion completion, std::string error)
{
    report(std::move(completion), {false, "", std::move(error)});
}
}  // namespace

std::string Album::folder()
{
    return file::join(Home::root(), "Pictures");
}

void Album::saveImage(const ImagePtr& image, Completion completion)
{
    // A null image and an image whose encoding comes out empty both end in the same failure.
    const std::string jpeg = image ? image->jpegData(0.9) : std::string();
    if (jpeg.empty()) {
        fail(std::move(completion), "no picture to save");
        return;
    }
    saveImageData(jpeg, "jpg", std::move(completion));
}

void Album::saveImageData(std::string_view bytes, const std::string& extension, Completion completion)
{
    const std::string dir = folder();
    if (!file::createFolders(dir) || !file::isDirectory(dir)) {
        fail(std::move(completion), "the album folder cannot be made");
        return;
    }
    // Names are tried upward from 1, so the first gap is taken: with IMG_0001.jpg and IMG_0003.jpg
    // present, the next JPEG becomes IMG_0002.jpg. Only the same extension blocks a name, and %04d
    // pads without capping, so 10000 gives five digits.
    for (int number = 1; number < 100000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.", number);
        const std::string path = file::join(dir, name + extension);
        if (file::exists(path))
            continue;
        if (!file::write(path, bytes, file::Write::Atomic)) {
            fail(std::move(completion), "the picture cannot be written to the album");
            return;
        }
        report(std::move(completion), {true, path, ""});
        return;
    }
    fail(std::move(completion), "the album is full");
}

std::vector<std::string> Album::pictures()
{
    std::vector<std::string> out;
    for (const auto& name : file::list(folder())) {
        // Only names starting with "IMG_" count, and any name containing ".tmp" is left out.
        if (name.rfind("IMG_", 0) == 0 && name.find(".tmp") == std::string::npos)
            out.push_back(file::join(folder(), name));
    }
    return out;
}

}  // namespace pf
