#pragma once

#include <memory>
#include <optional>
#include <string>

// The voice clip of a composer; no `filePath` means no clip.
class WaitUploadAudio {
public:
    static std::shared_ptr<WaitUploadAudio> create() { return std::shared_ptr<WaitUploadAudio>(new WaitUploadAudio()); }

    std::optional<std::string> filePath;
    // "\n[yy:<id>:<length in ms>]\n" once uploaded.
    std::optional<std::string> audioId;
    bool isUploadSuccess = false;

    bool hasClip() const { return filePath && !filePath->empty(); }

    // A record of the clip at `path` whose upload has started; none when there is no clip
    // there (missing, or not even one frame) or it cannot be written back in its place, which
    // is then no clip to send.
    static std::shared_ptr<WaitUploadAudio> uploadClip(const std::string& path);

protected:
    WaitUploadAudio() = default;
};

using WaitUploadAudioPtr = std::shared_ptr<WaitUploadAudio>;
