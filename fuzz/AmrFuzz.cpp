// Voice clips come from other users: decoding any bytes must stay inside its buffers and give
// a WAV file of whole frames or nothing, and never more frames than the longest clip we play,
// however few bytes a frame takes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "fuzz/ScratchFile.h"
#include "platform/foundation/Log.h"
#include "reading/AmrFileCodec.h"

// A few hundred frames reach every path of the decoder; longer inputs only repeat them at a
// cost that kept the fuzzer at tens of runs a second.
constexpr size_t kMaxInput = 4096;
constexpr size_t kMaxRepeated = 64 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte repeats the rest: once below 0xF0, else 2^(5 + byte % 16) times up to
    // 64 KB, so a short input can stand for a long clip of one-byte frames while most runs stay
    // short. The bound of the decoded length (an hour) lies past that: a run reaching it
    // decodes for seconds, so the tests check it (a clip of whole 12.2 kbit/s frames that long
    // only repeats the decoder's work).
    static const bool quiet = [] {
        pf::Log::setSink([](pf::Log::Level, const std::string&) {});  // a refusal is logged each time
        return true;
    }();
    (void)quiet;
    const std::size_t repeats = data[0] < 0xF0 ? 1 : std::size_t(1) << (5 + data[0] % 16);
    const std::string piece(reinterpret_cast<const char*>(data + 1), std::min(size - 1, kMaxInput));
    std::string clip;
    for (std::size_t i = 0; i < repeats && clip.size() + piece.size() <= kMaxRepeated; ++i)
        clip += piece;
    const std::string* path = writeScratchFile(reinterpret_cast<const uint8_t*>(clip.data()), clip.size());
    if (!path)
        return 0;
    const std::string wav = *path + ".wav";
    ::unlink(wav.c_str());
    const int frames = DecodeAMRFileToWAVEFile(*path, wav);
    if (frames < 0 || frames > kAmrMaxDecodedFrames || static_cast<size_t>(frames) > clip.size())
        std::abort();  // each frame takes at least its header byte, and the bound holds
    struct stat written {};
    if (::stat(wav.c_str(), &written) == 0 &&
        static_cast<std::uint64_t>(written.st_size) != 48u + 320u * static_cast<std::uint64_t>(frames))
        std::abort();  // the WAV file holds the frames it counts, and nothing of a refused clip
    return 0;
}
