// Replays inputs through the fuzz targets without libFuzzer: `fuzz_replay <Name> <inputs>...`
// runs every file of each folder named (sorted), or each file named, through target <Name>;
// `fuzz_replay --all <corpus root>` runs every target over <corpus root>/<Name>. The sanitized
// build runs the latter with CTest, so a known crasher that comes back fails CI within seconds.
// A throw that the run loop stops ends the replay as a crash does (see abortOnGuardedThrow);
// `fuzz_replay --throw-in-a-guarded-task` throws from a task the loop runs, which must end it
// so: CTest checks that it does.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/FuzzTargets.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::vector<std::string> inputsOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> inputs;
    for (const auto& path : paths) {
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
    return inputs;
}

int replay(const FuzzTarget& target, const std::vector<std::string>& paths)
{
    const auto inputs = inputsOf(paths);
    // A target without seeds would pass here while testing nothing.
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs to replay (give a corpus folder with seed files)\n", target.name.c_str());
        return 1;
    }
    for (const auto& path : inputs) {
        const auto bytes = pf::file::read(path);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), bytes->size());
        target.testOneInput(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    }
    std::printf("replayed %zu inputs through %s\n", inputs.size(), target.name.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    pf::fuzz::abortOnGuardedThrow();
    if (argc == 2 && std::string(argv[1]) == "--throw-in-a-guarded-task") {
        pf::fuzz::prepare();
        pf::dispatchAsync([] { throw std::runtime_error("thrown on purpose"); });
        pf::RunLoop::main().runUntilIdle();
        std::fprintf(stderr, "the throw was stopped and the replay went on\n");
        return 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--all") {
        int failed = 0;
        for (const auto& t : fuzzTargets())
            failed += replay(t, {pf::file::join(argv[2], t.name)});
        return failed ? 1 : 0;
    }
    const FuzzTarget* target = nullptr;
    if (argc > 1)
        for (const auto& t : fuzzTargets())
            if (t.name == argv[1])
                target = &t;
    if (!target) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder or file>... | --all <corpus root>\ntargets:", argv[0]);
        for (const auto& t : fuzzTargets())
            std::fprintf(stderr, " %s", t.name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::string> paths(argv + 2, argv + argc);
    return replay(*target, paths);
}
