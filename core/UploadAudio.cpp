/*
 * Reads a voice clip from disk and posts it through UploadImage's shared upload with the audio tag
 * builder. A file that cannot be read fails through the same deferred path as any other upload.
 */
#include "core/UploadAudio.h"

#include "core/ApiUrl.h"
#include "platform/foundation/Home.h"

void UploadAudio::uploadWithFilePath(const std::string& path, pf::HttpProgress progress, Completed completed)
{
    std::optional<std::string> bytes = pf::file::read(path);
    if (!bytes) {
        UploadImage::fail(std::move(completed), NetError{pf::http::error::Unknown, "the voice clip cannot be read"});
        return;
    }
    // A path without a slash is used whole as the part name, and "/a/b.amr" gives "b.amr".
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    pf::HttpFilePart part{name, name, "audio", std::move(*bytes)};
    UploadImage::upload(ApiUrl::v1UploadAudio(), std::move(part), "upload-audio", &UploadImage::audioTag,
                        std::move(progress), std::move(completed));
}

void UploadAudio::uploadWithFilePath(const std::string& path, Completed completed)
{
    uploadWithFilePath(path, pf::HttpProgress(), std::move(completed));
}
