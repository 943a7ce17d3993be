// Recordings and played files: the WAV readers of the encoder and of the player take any
// bytes without reading past them.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "fuzz/ScratchFile.h"
#include "platform/media/WavFile.h"
#include "reading/AmrFileCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto wav = pf::WavFile::parse(bytes)) {
        if (wav->samples.size() > size || wav->channels < 1)
            std::abort();
    }
    const std::string* path = writeScratchFile(data, size);
    if (!path)
        return 0;
    // Every channel and width pair the recorder may name.
    for (const auto& [channels, bits] : {std::pair{1, 16}, std::pair{2, 16}, std::pair{1, 8}, std::pair{2, 8}}) {
        const int frames = EncodeWAVEFileToAMRFile(*path, "/dev/null", channels, bits);
        if (frames < 0 || static_cast<size_t>(frames) * 160 > size)
            std::abort();
    }
    return 0;
}
