#pragma once

#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "tests/support/FixtureServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pf::imagetest {

using pf::test::FixtureReply;
using pf::test::FixtureServer;

inline std::string pngOf(Color color, double side = 10) { return Image::withColor(color, {side, side})->pngData(); }

// What one request delivered, as seen by its caller.
struct Delivery {
    std::optional<ImageLoadResult> result;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    int completions = 0;

    ImageLoadProgress onProgress()
    {
        return [this](std::int64_t got, std::int64_t expected) { progress.emplace_back(got, expected); };
    }
    ImageLoadCompletion onDone()
    {
        return [this](const ImageLoadResult& r) {
            result = r;
            ++completions;
        };
    }
    bool done() const { return completions > 0; }
};

// A fresh home and manual clock, and a fixture server with a few pictures (and a page that is
// not one); "/slow.png" is held back until the test opens the gate.
class ImageServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().useManualClock();
        std::string pattern = (std::filesystem::temp_directory_path() / "image-test-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        Home::setRoot(home_);
        // The shared loader outlives a test; its memory must not answer for another test's server.
        ImageLoader::shared().clearMemory();
        server_.onPath("/red.png", FixtureReply::text(pngOf(Color::red()), "image/png"));
        server_.onPath("/blue.jpg",
                       FixtureReply::text(Image::withColor(Color::blue(), {12, 8})->jpegData(0.9), "image/jpeg"));
        server_.onPath("/green.png", FixtureReply::text(pngOf(Color::green()), "image/png"));
        server_.onPath("/yellow.png", FixtureReply::text(pngOf(Color::yellow()), "image/png"));
        server_.onPath("/page.html", FixtureReply::text("<html>not a picture</html>"));
        auto opened = gate_.get_future().share();
        server_.onPath("/slow.png", [opened](const pf::test::FixtureRequest&) {
            opened.wait();
            return FixtureReply::text(pngOf(Color::purple()), "image/png");
        });
    }
    void TearDown() override
    {
        openGate();
        server_.stop();  // the slow picture's handler has let go of the gate
        std::filesystem::remove_all(home_);
    }

    void openGate()
    {
        if (!gateOpen_)
            gate_.set_value();
        gateOpen_ = true;
    }

    static bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 20); }
    std::size_t requestsFor(const std::string& path) const
    {
        std::size_t n = 0;
        for (const auto& r : server_.requests())
            n += r.path == path;
        return n;
    }

    std::string home_;
    FixtureServer server_;
    std::promise<void> gate_;
    bool gateOpen_ = false;
};

}  // namespace pf::imagetest
