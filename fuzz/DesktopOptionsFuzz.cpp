// The desktop client's command line: the input is its arguments, separated by NUL bytes, and the
// environment's home variables after a second NUL. Whatever it holds, the parser answers options
// or a message, never both; the options it answers are usable as they stand.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/DesktopOptions.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::Input input(data, size);
    std::vector<std::string> args = {"community-client"};
    std::vector<std::string> environment;
    bool inEnvironment = false;
    while (input.left() > 0) {
        const std::string piece(input.piece('\0'));
        // An empty piece between two NULs moves on to the environment.
        if (piece.empty() && !inEnvironment) {
            inEnvironment = true;
            continue;
        }
        (inEnvironment ? environment : args).push_back(piece);
    }
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    const ParsedOptions parsed = parseDesktopOptions(static_cast<int>(argv.size()), argv.data());
    if (parsed.error.empty()) {
        const DesktopOptions& o = parsed.options;
        if (!std::isfinite(o.waitSeconds) || o.waitSeconds < 0)
            std::abort();
        if (o.position && (!std::isfinite(o.position->first) || !std::isfinite(o.position->second) ||
                           std::abs(o.position->first) > 90 || std::abs(o.position->second) > 180))
            std::abort();
        if (!o.server.empty() && (o.server.back() == '/' || o.server.rfind("http", 0) != 0))
            std::abort();
    }
    const char* names[] = {"COMMUNITY_HOME", "XDG_DATA_HOME", "HOME"};
    const std::string home = chooseHomeFolder(parsed.options, [&](const char* name) -> std::optional<std::string> {
        for (std::size_t i = 0; i < std::size(names) && i < environment.size(); ++i)
            if (std::string(name) == names[i])
                return environment[i];
        return std::nullopt;
    });
    if (!parsed.options.home.empty() && home != parsed.options.home)
        std::abort();
    (void)desktopUsage(args.size() > 1 ? args[1] : args[0]);
    return 0;
}
