#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

// What the desktop client is told on its command line.
struct DesktopOptions {
    std::string home;       // the home folder; empty: COMMUNITY_HOME, else the data folder
    std::string server;     // the community server's root, without a trailing "/"
    std::string portal;     // the portal's host ("host:port"); empty: the property list's
    std::string language;   // "zh-Hans", "en" or "bo-CN"; empty: the one stored last
    std::string resources;  // the bundle folder; empty: COMMUNITY_RESOURCES, else the build's
    std::string screenshot; // headless: the PNG to write; empty: open a window
    // The file the log goes to, leaving standard error only warnings and errors; empty: all of
    // it on standard error.
    std::string logFile;
    double waitSeconds = 15; // headless: how long to wait for the tab frame and an idle client
    // Where the machine says it is (latitude, longitude); none: no position can be had.
    std::optional<std::pair<double, double>> position;
    bool help = false;
    // Print when main began and when the tab frame's first frame was painted (the monotonic
    // clock, in nanoseconds), then quit: what the start-up benchmark reads.
    bool startupTimes = false;
};

struct ParsedOptions {
    DesktopOptions options;
    std::string error;  // empty when the command line was understood
};

ParsedOptions parseDesktopOptions(int argc, const char* const* argv);
std::string desktopUsage(const std::string& program);

// The home folder to use: the option, else COMMUNITY_HOME, else the user's data folder
// ($XDG_DATA_HOME or ~/.local/share) with a folder of our own; empty when none can be found.
std::string chooseHomeFolder(const DesktopOptions& options,
                             const std::function<std::optional<std::string>(const char*)>& env);
