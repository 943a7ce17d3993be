#include "writing/WaitUploadAudio.h"

#include "core/UploadAudio.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"

std::shared_ptr<WaitUploadAudio> WaitUploadAudio::uploadClip(const std::string& path)
{
    // "#!AMR\n" and at least one frame.
    const auto bytes = path.empty() ? std::nullopt : pf::file::read(path);
    if (!bytes || bytes->size() < 7) {
        pf::Log::warning("voice clip missing or empty");
        return nullptr;
    }
    // The clip is written back where it was read before it is attached; in one step, so that a
    // stop half-way never leaves a damaged clip behind.
    if (!pf::file::write(path, *bytes)) {
        pf::Log::warning("%s文件保存失败！", path.c_str());
        return nullptr;
    }
    auto clip = create();
    clip->filePath = path;
    // Each completion marks the record it was started for, so a newer clip never takes an
    // older clip's tag.
    UploadAudio::uploadWithFilePath(path, [record = clip](const std::optional<std::string>& tag, const std::optional<NetError>&) {
        if (tag) {
            record->audioId = tag;
            record->isUploadSuccess = true;
        }
    });
    return clip;
}
