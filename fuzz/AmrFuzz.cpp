// Voice clips come from other users: decoding any bytes must stay inside its buffers and give
// a WAV file of whole frames or nothing.
#include <cstdint>
#include <cstdlib>

#include "fuzz/ScratchFile.h"
#include "reading/AmrFileCodec.h"

// A few hundred frames reach every path of the decoder; longer inputs only repeat them at a
// cost that kept the fuzzer at tens of runs a second.
constexpr size_t kMaxInput = 4096;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size = size < kMaxInput ? size : kMaxInput;
    const std::string* path = writeScratchFile(data, size);
    if (!path)
        return 0;
    const int frames = DecodeAMRFileToWAVEFile(*path, "/dev/null");
    if (frames < 0 || static_cast<size_t>(frames) > size)
        std::abort();  // each frame takes at least its header byte
    return 0;
}
