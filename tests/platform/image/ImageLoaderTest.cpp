/*
 * Exercises ImageLoader against a local fixture server. The first load of an address downloads it
 * and fills the memory and disk caches; later loads are answered from memory or, in a new loader,
 * from disk. Both caches are checked to stay within their byte limits by evicting the least
 * recently used entry. A target receives only the reply for the address it last asked for, and
 * cancelled or destroyed targets stop downloads nobody else wants. Failures are reported without
 * caching anything. Tests pump the main run loop through waitFor, and "/slow.png" answers only
 * after openGate.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/foundation/Http.h"
#include "platform/foundation/ProcessState.h"
#include "tests/platform/image/ImageServerTest.h"
#include "tests/support/Idle.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using pf::Color;
using pf::Image;
using pf::ImageCacheType;
using pf::ImageLoader;
using pf::ImageLoadResult;
using pf::ImageLoadTarget;
using pf::RunLoop;
using pf::test::FixtureReply;
using pf::test::FixtureServer;
using pf::imagetest::Delivery;
using pf::imagetest::pngOf;
class ImageLoaderTest : public pf::imagetest::ImageServerTest {};

TEST_F(ImageLoaderTest, DownloadsOnceThenServesFromMemoryThenDisk)
{
    ImageLoader loader;
    std::string url = server_.url("/blue.jpg");
    Delivery first;
    loader.load(url, first.onProgress(), first.onDone());
    EXPECT_FALSE(first.done());  // a download never completes inside load
    // waitFor pumps the main run loop until the completion has run, and the assertion fails if
    // runUntil gives up first.
    ASSERT_TRUE(waitFor([&] { return first.done(); }));
    ASSERT_TRUE(first.result->ok());
    // A fresh download reports cacheType None; the centre pixel is compared with blue loosely
    // because the fixture is a lossy JPEG.
    EXPECT_EQ(first.result->cacheType, ImageCacheType::None);
    EXPECT_EQ(first.result->image->size(), (pf::Size{12, 8}));
    EXPECT_NEAR(first.result->image->pixelAt({6, 4}).b, 1, 0.05);
    ASSERT_FALSE(first.progress.empty());
    // In the last progress report the received count equals the expected count, so progress ends
    // full.
    EXPECT_EQ(first.progress.back().first, first.progress.back().second);
    EXPECT_TRUE(loader.isOnDisk(url));

    Delivery second;
    loader.load(url, nullptr, second.onDone());
    ASSERT_TRUE(second.done());  // delivered before load returned
    EXPECT_EQ(second.result->cacheType, ImageCacheType::Memory);
    // A memory hit hands back the very same Image pointer rather than a new decode.
    EXPECT_EQ(second.result->image, first.result->image);

    // A new loader (the next launch) has an empty memory but the same disk.
    ImageLoader later;
    EXPECT_EQ(later.imageFromMemory(url), nullptr);
    Delivery third;
    later.load(url, nullptr, third.onDone());
    ASSERT_TRUE(third.done());
    EXPECT_EQ(third.result->cacheType, ImageCacheType::Disk);
    EXPECT_TRUE(third.result->ok());
    // The disk read also fills the new loader's memory, and the server still saw just one request
    // for the picture.
    EXPECT_NE(later.imageFromMemory(url), nullptr);
    EXPECT_EQ(requestsFor("/blue.jpg"), 1u);
}

TEST_F(ImageLoaderTest, DiskCopyIsNamedByAHashOfTheAddress)
{
    ImageLoader loader;
    // An address full of path pieces still lands in one plain file inside the cache folder.
    server_.onPathPrefix("/a", [](const pf::test::FixtureRequest&) { return FixtureReply::text(pngOf(Color::red()), "image/png"); });
    std::string url = server_.url("/a/..%2F..%2Fescape.png?name=../../x&f=/etc/passwd");
    Delivery d;
    loader.load(url, nullptr, d.onDone());
    ASSERT_TRUE(waitFor([&] { return d.done(); }));
    ASSERT_TRUE(d.result->ok());
    std::filesystem::path path = loader.diskPath(url);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(pf::Home::caches()) / "images");
    // The name is 64 lowercase hex characters. Adding one character to the address changes it, so
    // the whole address, query included, decides the name.
    EXPECT_EQ(path.filename().string().size(), 64u);
    EXPECT_EQ(path.filename().string().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_NE(loader.diskPath(url + "x"), loader.diskPath(url));
}

TEST_F(ImageLoaderTest, MemoryCacheStaysWithinItsByteLimitDroppingTheLeastRecentlyUsed)
{
    ImageLoader::Options options;
    // 2 * 10 * 10 * 4 = 800 bytes, room for exactly two of the 10 x 10 fixture pictures at 4 bytes
    // per pixel; the disk is off so only memory is tested.
    options.memoryLimitBytes = 2 * 10 * 10 * 4;
    options.useDisk = false;
    ImageLoader loader(options);
    auto fetch = [&](const std::string& path) {
        Delivery d;
        loader.load(server_.url(path), nullptr, d.onDone());
        EXPECT_TRUE(waitFor([&] { return d.done(); }));
        return d;
    };
    fetch("/red.png");
    fetch("/green.png");
    EXPECT_EQ(loader.memoryCount(), 2u);
    // This lookup makes red the most recently used, so when yellow arrives green is the one
    // evicted.
    EXPECT_NE(loader.imageFromMemory(server_.url("/red.png")), nullptr);  // red is now the freshest
    fetch("/yellow.png");
    EXPECT_EQ(loader.memoryCount(), 2u);
    EXPECT_LE(loader.memoryCost(), 2u * 10 * 10 * 4);
    EXPECT_NE(loader.imageFromMemory(server_.url("/red.png")), nullptr);
    EXPECT_EQ(loader.imageFromMemory(server_.url("/green.png")), nullptr);
    EXPECT_NE(loader.imageFromMemory(server_.url("/yellow.png")), nullptr);

    // A picture bigger than the whole limit is delivered but not kept.
    server_.onPath("/big.png", FixtureReply::text(pngOf(Color::red(), 40), "image/png"));
    auto big = fetch("/big.png");
    EXPECT_TRUE(big.result->ok());
    EXPECT_EQ(loader.imageFromMemory(server_.url("/big.png")), nullptr);
    EXPECT_EQ(loader.memoryCount(), 2u);

    // A limit of zero evicts every entry at once.
    loader.setMemoryLimit(0);
    EXPECT_EQ(loader.memoryCount(), 0u);
    EXPECT_EQ(loader.memoryCost(), 0u);
}

TEST_F(ImageLoaderTest, DiskCacheStaysWithinItsByteBoundDroppingTheLeastRecentlyUsed)
{
    const std::uint64_t red = pngOf(Color::red()).size(), green = pngOf(Color::green()).size(),
                        yellow = pngOf(Color::yellow()).size();
    ImageLoader::Options options;
    options.memoryLimitBytes = 0;  // every later use is a disk read
    // The bound fits red plus green, as the next check shows. It cannot also fit yellow, because
    // the room left over is only half of green.
    options.diskLimitBytes = red + yellow + green / 2;
    ImageLoader loader(options);
    auto fetch = [&](const std::string& path) {
        Delivery d;
        loader.load(server_.url(path), nullptr, d.onDone());
        EXPECT_TRUE(waitFor([&] { return d.done(); }));
        EXPECT_TRUE(d.result && d.result->ok()) << path;
    };
    fetch("/red.png");
    fetch("/green.png");
    EXPECT_EQ(loader.diskCost(), red + green);
    // With a memory limit of zero, cachedImage reads red from disk and marks it used, leaving
    // green the oldest file when yellow is fetched.
    EXPECT_NE(loader.cachedImage(server_.url("/red.png")), nullptr);  // red is now the freshest
    fetch("/yellow.png");
    EXPECT_TRUE(loader.isOnDisk(server_.url("/red.png")));
    EXPECT_FALSE(loader.isOnDisk(server_.url("/green.png")));
    EXPECT_TRUE(loader.isOnDisk(server_.url("/yellow.png")));
    EXPECT_EQ(loader.diskCost(), red + yellow);

    // The next launch, with a smaller bound, keeps the order of use.
    options.diskLimitBytes = yellow + red / 2;
    ImageLoader later(options);
    EXPECT_EQ(later.diskCost(), yellow);
    EXPECT_FALSE(later.isOnDisk(server_.url("/red.png")));
    EXPECT_TRUE(later.isOnDisk(server_.url("/yellow.png")));

    // A picture bigger than the whole bound is delivered but not kept.
    // Noise, so that it cannot compress below the bound.
    auto noise = Image::render({64, 64}, 1, [](cairo_t* cr) {
        unsigned seed = 7;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // A fixed seed makes the noise, and so the PNG size, the same on every run.
                seed = seed * 1103515245u + 12345u;
                cairo_set_source_rgb(cr, (seed >> 8 & 255) / 255.0, (seed >> 16 & 255) / 255.0, (seed >> 24) / 255.0);
                cairo_rectangle(cr, x, y, 1, 1);
                cairo_fill(cr);
            }
    });
    // If the PNG were not larger than the bound, the checks below would prove nothing.
    ASSERT_GT(noise->pngData().size(), later.diskLimit());
    server_.onPath("/big.png", FixtureReply::text(noise->pngData(), "image/png"));
    Delivery big;
    later.load(server_.url("/big.png"), nullptr, big.onDone());
    ASSERT_TRUE(waitFor([&] { return big.done(); }));
    EXPECT_TRUE(big.result->ok());
    EXPECT_FALSE(later.isOnDisk(server_.url("/big.png")));
    // The oversized download must not evict yellow to make room for itself.
    EXPECT_TRUE(later.isOnDisk(server_.url("/yellow.png")));

    later.setDiskLimit(0);
    EXPECT_EQ(later.diskCost(), 0u);
    // A zero bound deletes the files themselves, not just the loader's byte count.
    EXPECT_TRUE(pf::file::list(pf::file::join(pf::Home::caches(), "images")).empty());
}

TEST_F(ImageLoaderTest, TheSharedDiskCacheIsBoundedByThePropertyList)
{
    // 200ull << 20 is 200 * 1048576 = 209715200 bytes.
    EXPECT_EQ(ImageLoader::shared().diskLimit(), 200ull << 20);
}

TEST_F(ImageLoaderTest, LateReplyNeverLandsOnAReusedTarget)
{
    ImageLoader loader;
    ImageLoadTarget cell, other;
    Delivery slowForCell, slowForOther, fresh;
    loader.load(server_.url("/slow.png"), cell, slowForCell.onProgress(), slowForCell.onDone());
    loader.load(server_.url("/slow.png"), other, nullptr, slowForOther.onDone());
    // Two targets asking for one address share one download.
    EXPECT_EQ(loader.activeDownloads(), 1u);  // one download serves both

    // The cell is reused for another row before the slow reply comes.
    loader.load(server_.url("/red.png"), cell, nullptr, fresh.onDone());
    // Loading into a reused target repoints it to the new address immediately.
    EXPECT_EQ(cell.url(), server_.url("/red.png"));
    ASSERT_TRUE(waitFor([&] { return fresh.done(); }));

    openGate();
    ASSERT_TRUE(waitFor([&] { return slowForOther.done(); }));
    // runUntilIdle drains anything still queued after the slow reply. A late delivery to cell
    // would therefore show here, yet cell gets neither a completion nor any progress.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(slowForOther.result->ok());
    EXPECT_EQ(slowForCell.completions, 0);
    EXPECT_TRUE(slowForCell.progress.empty());
    EXPECT_EQ(fresh.completions, 1);
    EXPECT_NEAR(fresh.result->image->pixelAt({5, 5}).r, 1, 0.01);
}

TEST_F(ImageLoaderTest, AskingAgainForTheSameAddressKeepsTheDownload)
{
    ImageLoader loader;
    ImageLoadTarget row;
    Delivery first, second, last;
    loader.load(server_.url("/slow.png"), row, nullptr, first.onDone());
    loader.load(server_.url("/slow.png"), row, nullptr, second.onDone());  // the list reloads
    loader.load(server_.url("/slow.png"), row, nullptr, last.onDone());
    // Only the last of the three requests on this target completes, and the server sees one
    // request.
    openGate();
    ASSERT_TRUE(waitFor([&] { return last.done(); }));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(last.result->ok());
    EXPECT_EQ(first.completions + second.completions, 0);
    EXPECT_EQ(requestsFor("/slow.png"), 1u);
}

TEST_F(ImageLoaderTest, CancelledOrReleasedTargetsGetNothingAndUnwantedDownloadsStop)
{
    ImageLoader loader;
    Delivery cancelled, released;
    ImageLoadTarget target;
    loader.load(server_.url("/slow.png"), target, nullptr, cancelled.onDone());
    // Cancelling clears the target's address; since no other target waits on the address, the
    // download stops too.
    loader.cancel(target);
    EXPECT_EQ(target.url(), "");
    EXPECT_EQ(loader.activeDownloads(), 0u);  // nobody else wanted it

    auto view = std::make_unique<ImageLoadTarget>();
    loader.load(server_.url("/slow.png"), *view, nullptr, released.onDone());
    view.reset();  // the view goes away while its picture is on the way
    openGate();
    // Destroying the target counts as cancelling. The download ends with nobody to deliver to, and
    // runUntilIdle then checks that no stale completion runs.
    ASSERT_TRUE(waitFor([&] { return loader.activeDownloads() == 0; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(cancelled.completions, 0);
    EXPECT_EQ(released.completions, 0);
}

TEST_F(ImageLoaderTest, AProcessResetForgetsTheSharedLoadersDownloads)
{
    // A reset drops the run loop's queued replies: a download it left behind would never end,
    // and a later test waiting for the shared loader's downloads would wait out its time.
    Delivery before;
    ImageLoader::shared().load(server_.url("/slow.png"), nullptr, before.onDone());
    EXPECT_EQ(ImageLoader::shared().activeDownloads(), 1u);
    pf::ProcessState::resetAll();
    EXPECT_EQ(ImageLoader::shared().activeDownloads(), 0u);
    openGate();
    // The reply released by the gate is drained through the run loop, yet the callback registered
    // before the reset never runs.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(before.completions, 0);
}

TEST_F(ImageLoaderTest, FailuresAreReportedAndNothingBadIsCached)
{
    ImageLoader loader;
    struct Case {
        std::string url;
        int errorCode;
    } cases[] = {
        {server_.url("/page.html"), ImageLoader::kNotAnImage},
        {server_.url("/missing.png"), pf::http::error::BadStatus},
        {"", pf::http::error::BadUrl},
        {"file:///etc/passwd", pf::http::error::BadUrl},
    };
    // Each bad case fails with its own code and leaves nothing on disk. An HTML page is
    // kNotAnImage, a missing path is BadStatus, and an empty or file: address is BadUrl.
    for (const auto& c : cases) {
        Delivery d;
        loader.load(c.url, nullptr, d.onDone());
        ASSERT_TRUE(waitFor([&] { return d.done(); })) << c.url;
        EXPECT_FALSE(d.result->ok()) << c.url;
        EXPECT_EQ(d.result->errorCode, c.errorCode) << c.url;
        EXPECT_FALSE(loader.isOnDisk(c.url)) << c.url;
    }

    // A damaged disk copy is dropped and the picture fetched again.
    std::string url = server_.url("/red.png");
    // The cache folder may not exist yet in this fresh home, so it is created before the bad file
    // is planted.
    ASSERT_TRUE(pf::file::createFolders(std::filesystem::path(loader.diskPath(url)).parent_path().string()));
    ASSERT_TRUE(pf::file::write(loader.diskPath(url), "\x89PNG garbage"));
    Delivery d;
    loader.load(url, nullptr, d.onDone());
    ASSERT_TRUE(waitFor([&] { return d.done(); }));
    EXPECT_TRUE(d.result->ok());
    EXPECT_EQ(d.result->cacheType, ImageCacheType::None);
    // The planted file does not decode, so the loader drops it and downloads again (cacheType
    // None). It then writes a copy that Image::fromFile can read.
    EXPECT_TRUE(Image::fromFile(loader.diskPath(url)));
}

TEST_F(ImageLoaderTest, SynchronousModeDeliversBeforeLoadReturns)
{
    ImageLoader::Options options;
    // With synchronous set, even a network fetch completes before load returns, and cachedImage
    // then returns that same image.
    options.synchronous = true;
    ImageLoader loader(options);
    ImageLoadTarget target;
    Delivery d;
    loader.load(server_.url("/green.png"), target, nullptr, d.onDone());
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(d.result->ok());
    EXPECT_EQ(loader.cachedImage(server_.url("/green.png")), d.result->image);
}
