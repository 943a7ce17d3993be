// Replays inputs through a fuzz target without libFuzzer: every file of each folder named on the
// command line (sorted), or each file named. The sanitized build registers one run per target
// over its seed corpus with CTest, so a known crasher that comes back fails CI within seconds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/Home.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        if (pf::file::isDirectory(path)) {
            for (const auto& name : pf::file::list(path)) {
                const std::string entry = pf::file::join(path, name);
                if (!pf::file::isDirectory(entry) && name[0] != '.')
                    inputs.push_back(entry);
            }
        } else {
            inputs.push_back(path);
        }
    }
    // A target without seeds would pass here while testing nothing.
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs to replay (give a corpus folder with seed files)\n", argv[0]);
        return 1;
    }
    for (const auto& path : inputs) {
        const auto bytes = pf::file::read(path);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), bytes->size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
