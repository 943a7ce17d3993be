/*
 * Checks the desktop command-line parser and the choice of home folder, through
 * parseDesktopOptions and chooseHomeFolder. A local parse helper turns a list of options into an
 * argc/argv pair, so each case lists only what it passes. Accepted lines are compared field by
 * field against a default DesktopOptions with one change applied. Rejected lines must give an
 * error containing a given fragment. chooseHomeFolder gets a made-up environment lookup, so the
 * order in which it consults its sources is tested without touching the real environment.
 */
#include "app/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

ParsedOptions parse(std::vector<const char*> args)
{
    // Put a program name in front, as argv[0] would be, so that the cases hold only options.
    args.insert(args.begin(), "community-client");
    // The vector is this function's own by-value copy, so the pointers from data() stay valid for
    // the whole call.
    return parseDesktopOptions(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(DesktopOptionsTest, UnderstoodCommandLines)
{
    struct Case {
        std::vector<const char*> args;
        DesktopOptions expected;
    };
    // Value-initialised options; the empty command line must give exactly these.
    DesktopOptions defaults;
    // Copies the defaults and applies one change, so every field a case does not set is still
    // expected at its default value.
    auto with = [&](auto change) {
        DesktopOptions o = defaults;
        change(o);
        return o;
    };
    // Both "--opt value" and "--opt=value" are covered; one or two trailing slashes on --server
    // are dropped but a path is kept; and "--position=-33.9,..." shows that a value starting with
    // '-' is read as a number, not as an option.
    const Case cases[] = {
        {{}, defaults},
        {{"--home", "/tmp/h", "--lang", "bo-CN", "--resources", "/r"}, with([](DesktopOptions& o) {
             o.home = "/tmp/h";
             o.language = "bo-CN";
             o.resources = "/r";
         })},
        // The request layer adds its own "/" after the root.
        {{"--server", "http://127.0.0.1:8765/"}, with([](DesktopOptions& o) { o.server = "http://127.0.0.1:8765"; })},
        {{"--server=https://example.test//"}, with([](DesktopOptions& o) { o.server = "https://example.test"; })},
        {{"--server", "http://127.0.0.1:8765/api"}, with([](DesktopOptions& o) { o.server = "http://127.0.0.1:8765/api"; })},
        {{"--screenshot", "a/b.png", "--wait=2.5"}, with([](DesktopOptions& o) {
             o.screenshot = "a/b.png";
             o.waitSeconds = 2.5;
         })},
        {{"--position", "29.65,91.13"}, with([](DesktopOptions& o) { o.position = std::pair{29.65, 91.13}; })},
        {{"--position=-33.9,151.2"}, with([](DesktopOptions& o) { o.position = std::pair{-33.9, 151.2}; })},
        {{"--lang=en", "-h"}, with([](DesktopOptions& o) {
             o.language = "en";
             o.help = true;
         })},
        {{"--startup-times", "--home", "/h"}, with([](DesktopOptions& o) {
             o.startupTimes = true;
             o.home = "/h";
         })},
        {{"--log", "build/run/client.log"}, with([](DesktopOptions& o) { o.logFile = "build/run/client.log"; })},
    };
    // The arguments joined with spaces, e.g. "--lang=en -h ", label a failing case.
    for (const auto& c : cases) {
        std::string line;
        for (auto* a : c.args)
            line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const ParsedOptions parsed = parse(c.args);
        // A line that fails to parse stops its case here, since its fields would mean nothing.
        ASSERT_EQ(parsed.error, "");
        const DesktopOptions& o = parsed.options;
        // Each field is compared on its own, so a failure names the field that differs.
        EXPECT_EQ(o.home, c.expected.home);
        EXPECT_EQ(o.server, c.expected.server);
        EXPECT_EQ(o.language, c.expected.language);
        EXPECT_EQ(o.resources, c.expected.resources);
        EXPECT_EQ(o.screenshot, c.expected.screenshot);
        EXPECT_EQ(o.waitSeconds, c.expected.waitSeconds);
        EXPECT_EQ(o.help, c.expected.help);
        EXPECT_EQ(o.position, c.expected.position);
        EXPECT_EQ(o.startupTimes, c.expected.startupTimes);
        EXPECT_EQ(o.logFile, c.expected.logFile);
    }
}

TEST(DesktopOptionsTest, MistakesAreNamedInTheMessage)
{
    // Messages are fragments, matched with find: "is not a number of seconds" passes whatever text
    // the parser puts around it. "-1" seconds, latitude 91 or longitude 200, "nan" and the
    // trailing "x" in "2x" must all be rejected, as must "zh", even though "bo-CN" is accepted.
    const std::map<std::vector<const char*>, std::string> cases = {
        {{"--port", "80"}, "unknown option --port"},
        {{"--home"}, "--home needs a folder"},
        {{"--home="}, "--home needs a folder"},
        {{"--lang", "fr"}, "unknown language \"fr\""},
        {{"--lang", "zh"}, "unknown language \"zh\""},
        {{"--server", "127.0.0.1:8765"}, "not an http:// or https:// address"},
        {{"--server", "http://"}, "not an http:// or https:// address"},
        {{"--server", "ftp://host/"}, "not an http:// or https:// address"},
        {{"--wait", "soon"}, "--wait: \"soon\" is not a number of seconds"},
        {{"--wait", "-1"}, "is not a number of seconds"},
        {{"--screenshot"}, "--screenshot needs a PNG file name"},
        {{"--log="}, "--log needs a file name"},
        {{"--position", "29.65"}, "--position: \"29.65\" is not a latitude,longitude"},
        {{"--position", "91,200"}, "is not a latitude,longitude"},
        {{"--position", "nan,1"}, "is not a latitude,longitude"},
        {{"--position", "1,2x"}, "is not a latitude,longitude"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        // parse runs a second time only to print the whole message when the fragment is missing.
        EXPECT_NE(parse(args).error.find(message), std::string::npos) << parse(args).error;
    }
}

// Expected order: the option, then COMMUNITY_HOME, then XDG_DATA_HOME plus "/community-client",
// then HOME plus "/.local/share/community-client", else "". A variable set to "" counts as unset,
// as rows three and four show.
TEST(DesktopOptionsTest, HomeFolderComesFromTheOptionThenTheEnvironment)
{
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* home;
        Env env;
        std::string expected;
    } cases[] = {
        {"/opt", {{"COMMUNITY_HOME", "/c"}, {"HOME", "/u"}}, "/opt"},
        {"", {{"COMMUNITY_HOME", "/c"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/u"}}, "/c"},
        {"", {{"COMMUNITY_HOME", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/u"}}, "/x/community-client"},
        {"", {{"XDG_DATA_HOME", ""}, {"HOME", "/u"}}, "/u/.local/share/community-client"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DesktopOptions options;
        options.home = c.home;
        // A name that is absent gives nullopt, while a name that is present gives its value, even
        // an empty one. This lets the cases tell an unset variable from an empty one.
        auto env = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(chooseHomeFolder(options, env), c.expected);
    }
}
