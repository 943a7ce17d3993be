/*
 * Turns the desktop client's command line into DesktopOptions and picks its home folder.
 * parseDesktopOptions walks argv once, pointing each option that takes a value at a string field
 * (or at a local text for --wait and --position), then checks and converts that value before
 * moving on. The first bad option stops parsing and leaves its message in ParsedOptions::error.
 * The helpers in the unnamed namespace do the per-option checks, and chooseHomeFolder resolves the
 * folder from the options and an environment lookup passed in.
 */
#include "app/desktop/DesktopOptions.h"

#include <cmath>

#include "platform/foundation/Strings.h"

namespace {

// The only codes --lang accepts; isLanguage compares exactly, so case matters and "EN" is refused.
constexpr const char* kLanguages[] = {"zh-Hans", "en", "bo-CN"};

bool isLanguage(const std::string& code)
{
    for (const char* known : kLanguages)
        if (code == known)
            return true;
    return false;
}

// An http or https address with a host; returned without trailing slashes, because the
// request layer puts its own "/" after the root.
// "lat,lng" with both numbers finite and on the globe.
std::optional<std::pair<double, double>> parsePosition(const std::string& text)
{
    // Splits at the first comma: "29.65,91.13" gives 29.65 and 91.13, and text with no comma is
    // refused.
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    auto number = [](const std::string& part) -> std::optional<double> {
        std::size_t end = 0;
        const auto value = pf::readDecimal<double>(part, &end);
        // A part is refused unless readDecimal consumed every one of its characters.
        if (!value || end != part.size())
            return std::nullopt;
        return value;
    };
    const auto lat = number(text.substr(0, comma));
    const auto lng = number(text.substr(comma + 1));
    // Latitude must lie within ±90 and longitude within ±180, so "29.65,200" is refused.
    if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180)
        return std::nullopt;
    return std::pair{*lat, *lng};
}

std::optional<std::string> serverRoot(std::string url)
{
    std::string rest;
    for (const char* scheme : {"http://", "https://"})
        if (url.rfind(scheme, 0) == 0)
            rest = url.substr(std::string(scheme).size());
    if (rest.empty() || rest.front() == '/' || url.find_first_of(" \t\r\n") != std::string::npos)
        return std::nullopt;
    // Cannot empty the string: rest holds a character other than '/', so the loop stops at it.
    while (url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace

ParsedOptions parseDesktopOptions(int argc, const char* const* argv)
{
    ParsedOptions parsed;
    DesktopOptions& o = parsed.options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> inlineValue;
        // Only a long option splits at '=': "--home=/tmp/h" gives name "--home" and value
        // "/tmp/h".
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        // Takes no value: "--startup-times=1" skips this test and ends as an unknown option.
        if (name == "--startup-times" && !inlineValue) {
            o.startupTimes = true;
            continue;
        }
        std::string* target = nullptr;
        const char* what = nullptr;
        if (name == "--home") { target = &o.home; what = "a folder"; }
        else if (name == "--server") { target = &o.server; what = "an address such as http://127.0.0.1:8765/"; }
        else if (name == "--portal") { target = &o.portal; what = "a host such as 127.0.0.1:8765"; }
        else if (name == "--lang") { target = &o.language; what = "a language: zh-Hans, en or bo-CN"; }
        else if (name == "--resources") { target = &o.resources; what = "a folder"; }
        else if (name == "--screenshot") { target = &o.screenshot; what = "a PNG file name"; }
        else if (name == "--log") { target = &o.logFile; what = "a file name"; }
        // Fresh for each argument; target may point at them only until the checks below convert
        // them into o.waitSeconds or o.position.
        std::string waitText, positionText;
        if (name == "--wait") { target = &waitText; what = "a number of seconds"; }
        if (name == "--position") { target = &positionText; what = "a position such as 29.65,91.13"; }
        if (!target) {
            parsed.error = "unknown option " + name;
            return parsed;
        }
        // A repeated option overwrites the earlier value, so the last one wins.
        if (inlineValue) {
            *target = *inlineValue;
        } else if (i + 1 < argc) {
            *target = argv[++i];
        } else {
            parsed.error = name + " needs " + what;
            return parsed;
        }
        // An empty value such as "--home=" is refused like a missing one.
        if (target->empty()) {
            parsed.error = name + " needs " + what;
            return parsed;
        }
        if (target == &o.server) {
            auto root = serverRoot(o.server);
            if (!root) {
                parsed.error = "--server: \"" + o.server + "\" is not an http:// or https:// address";
                return parsed;
            }
            o.server = *root;
        } else if (target == &o.language && !isLanguage(o.language)) {
            parsed.error = "--lang: unknown language \"" + o.language + "\" (zh-Hans, en or bo-CN)";
            return parsed;
        } else if (target == &waitText) {
            std::size_t end = 0;
            // A failed read becomes -1 and so fails the negative check; "2.5" gives 2.5 seconds,
            // while "-3" or "2s" is refused.
            const double seconds = pf::readDecimal<double>(waitText, &end).value_or(-1);
            if (end != waitText.size() || seconds < 0) {
                parsed.error = "--wait: \"" + waitText + "\" is not a number of seconds";
                return parsed;
            }
            o.waitSeconds = seconds;
        } else if (target == &positionText) {
            o.position = parsePosition(positionText);
            if (!o.position) {
                parsed.error = "--position: \"" + positionText + "\" is not a latitude,longitude such as 29.65,91.13";
                return parsed;
            }
        }
    }
    return parsed;
}

std::string desktopUsage(const std::string& program)
{
    return "usage: " + program +
           " [options]\n"
           "  --home DIR         the home folder (default: $COMMUNITY_HOME, else\n"
           "                     $XDG_DATA_HOME/community-client or ~/.local/share/community-client)\n"
           "  --server URL       the community server, e.g. http://127.0.0.1:8765/\n"
           "  --portal HOST      the service portal's host, e.g. 127.0.0.1:8765\n"
           "  --lang LANG        zh-Hans, en or bo-CN (default: the language chosen last)\n"
           "  --resources DIR    the resource folder (default: the one of the build)\n"
           "  --screenshot FILE  no window: start, wait for the tab frame and its first lists and\n"
           "                     pictures, write a PNG, print its path\n"
           "  --wait SECONDS     how long --screenshot waits at most (default 15)\n"
           "  --log FILE         append the log to FILE (past 8 MB it moves to FILE.1); standard\n"
           "                     error keeps only warnings and errors\n"
           "  --position LAT,LNG where the machine says it is (default: no position)\n"
           "  --startup-times    print when main began and when the tab frame's first frame was\n"
           "                     painted (monotonic nanoseconds), then quit\n";
}

std::string chooseHomeFolder(const DesktopOptions& options,
                             const std::function<std::optional<std::string>(const char*)>& env)
{
    // An explicit --home wins even when the environment names another folder.
    if (!options.home.empty())
        return options.home;
    auto nonEmpty = [&](const char* name) -> std::optional<std::string> {
        auto value = env(name);
        // A variable set to an empty string counts as unset.
        return value && !value->empty() ? value : std::nullopt;
    };
    if (auto home = nonEmpty("COMMUNITY_HOME"))
        return *home;
    // With XDG_DATA_HOME=/data this gives "/data/community-client"; with only HOME=/home/u it
    // gives "/home/u/.local/share/community-client".
    if (auto data = nonEmpty("XDG_DATA_HOME"))
        return *data + "/community-client";
    if (auto home = nonEmpty("HOME"))
        return *home + "/.local/share/community-client";
    // Empty makes applyDesktopOptions stop with its no-home-folder message.
    return {};
}
