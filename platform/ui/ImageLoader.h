#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Image.h"

namespace pf {

class HttpClient;
class HttpTask;

// Where a delivered picture came from.
enum class ImageCacheType { None, Memory, Disk };

struct ImageLoadResult {
    ImagePtr image;  // nullptr on failure
    std::string url;
    ImageCacheType cacheType = ImageCacheType::None;  // None: downloaded just now
    int errorCode = 0;                                // 0, an http::error code, or kNotAnImage
    std::string errorMessage;
    bool ok() const { return image != nullptr; }
};

// received bytes, expected bytes (0 when the server did not say)
using ImageLoadProgress = std::function<void(std::int64_t received, std::int64_t expected)>;
using ImageLoadCompletion = std::function<void(const ImageLoadResult&)>;

// The load token of one place a picture goes to: an image view, a button's image for one state.
// The place keeps it as a member. Every request made for it supersedes the ones before, so a
// reply to an older request (a cell reused for another row, a page turned) never lands, and
// once the place is gone no reply reaches it at all.
class ImageLoadTarget {
public:
    ImageLoadTarget();
    ImageLoadTarget(const ImageLoadTarget&) = delete;
    ImageLoadTarget& operator=(const ImageLoadTarget&) = delete;

    // The address last asked for, until it is cancelled ("" when none).
    const std::string& url() const { return url_; }

private:
    friend class ImageLoader;
    std::shared_ptr<std::uint64_t> token_;
    std::string url_;
};

// The remote image loader: pictures by address, with a memory cache bounded in bytes (least
// recently used first out) and a disk cache under the home's Library/Caches, where each
// picture is kept as downloaded in a file named after a hash of its address, written
// atomically. Only bytes that decode as a picture are kept. The disk cache is bounded in bytes
// too, least recently used first out; a file's modification time records its last use, so the
// order outlives the process.
//
// Main run loop only. A picture found in memory or on disk is delivered before `load` returns;
// a download reports progress and completion on the main run loop, and one download serves
// everybody waiting for the same address. In synchronous mode (tests) `load` runs the main loop
// until the download has been delivered.
class ImageLoader {
public:
    // The reply decoded as no picture we know.
    static constexpr int kNotAnImage = -1100;
    static constexpr std::uint64_t kDefaultDiskLimitBytes = 200ull << 20;
    // The property-list setting that bounds the shared loader's disk cache, in bytes.
    static constexpr const char* kDiskLimitSetting = "image_cache_bytes";

    struct Options {
        std::size_t memoryLimitBytes = 48u << 20;
        // Folder of the disk cache; empty: "images" under the home's caches folder, looked up at
        // each use so that a new home (a test's) takes effect.
        std::string diskFolder;
        bool useDisk = true;
        std::uint64_t diskLimitBytes = kDefaultDiskLimitBytes;
        // Big pictures are decoded reduced to this many pixels on their longest side.
        int maxPixelSize = 4096;
        double timeout = 30;
        bool synchronous = false;
    };

    static ImageLoader& shared();

    ImageLoader();
    explicit ImageLoader(Options options);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Loads `url` for `target`, dropping whatever was asked for it before. Callbacks run only
    // while this is the target's latest request and the target lives.
    void load(const std::string& url, ImageLoadTarget& target, ImageLoadProgress progress,
              ImageLoadCompletion completion);
    // Loads `url` for nobody in particular (prefetching, one-off pictures): the completion
    // always runs, unless the loader goes first.
    void load(const std::string& url, ImageLoadProgress progress, ImageLoadCompletion completion);
    // Drops the target's request: its callbacks never run, and the download stops when nobody
    // else waits for it.
    void cancel(ImageLoadTarget& target);
    // Stops every download; none of their callbacks runs.
    void cancelAll();

    // The caches.
    ImagePtr imageFromMemory(const std::string& url);
    bool isOnDisk(const std::string& url) const;
    // Reads and decodes the disk copy (keeping it in memory too); nullptr when there is none or
    // it is damaged (then it is removed).
    ImagePtr imageFromDisk(const std::string& url);
    // Memory first, then disk.
    ImagePtr cachedImage(const std::string& url);
    // Where the disk copy of `url` lives (whether or not it exists).
    std::string diskPath(const std::string& url) const;
    void clearMemory();
    void clearDisk();
    std::size_t memoryCost() const { return memoryCost_; }
    std::size_t memoryCount() const { return memory_.size(); }

    void setSynchronous(bool synchronous) { options_.synchronous = synchronous; }
    bool isSynchronous() const { return options_.synchronous; }
    void setMemoryLimit(std::size_t bytes);
    std::uint64_t diskLimit() const { return options_.diskLimitBytes; }
    // Removes the least recently used disk copies until the rest fit.
    void setDiskLimit(std::uint64_t bytes);
    // Bytes of the disk copies.
    std::uint64_t diskCost();
    // Downloads under way.
    std::size_t activeDownloads() const { return downloads_.size(); }

private:
    struct Waiter {
        std::weak_ptr<std::uint64_t> token;
        std::uint64_t expected = 0;
        bool forTarget = false;
        ImageLoadProgress progress;
        ImageLoadCompletion completion;
        bool wanted() const;
    };
    struct Download {
        std::shared_ptr<HttpTask> task;
        std::vector<Waiter> waiters;
        bool finished = false;
    };

    void start(const std::string& url, Waiter waiter);
    // Forgets the waiters of `url` nobody wants any more; stops the download when none is left.
    void dropUnwanted(const std::string& url);
    void finish(const std::string& url, const std::string& body, int errorCode, const std::string& message);
    void remember(const std::string& url, const ImagePtr& image);
    std::string diskFolder() const;
    // The disk copies by last use, read from the folder when it is first used (or changed).
    void loadDiskIndex();
    void keptOnDisk(const std::string& url, std::uint64_t bytes);
    void usedOnDisk(const std::string& url);
    void forgetOnDisk(const std::string& name);
    void trimDisk();
    static void deliver(const Waiter& waiter, const ImageLoadResult& result);

    Options options_;
    std::unique_ptr<HttpClient> http_;
    std::map<std::string, std::shared_ptr<Download>> downloads_;
    // Most recently used first.
    std::list<std::pair<std::string, ImagePtr>> lru_;
    std::unordered_map<std::string, std::list<std::pair<std::string, ImagePtr>>::iterator> memory_;
    std::size_t memoryCost_ = 0;
    // Disk copies by file name with their sizes, most recently used first.
    std::string diskIndexFolder_;
    std::list<std::pair<std::string, std::uint64_t>> diskLru_;
    std::unordered_map<std::string, std::list<std::pair<std::string, std::uint64_t>>::iterator> diskIndex_;
    std::uint64_t diskCost_ = 0;
    // Callbacks from HTTP hold this weakly: a reply arriving after the loader is gone is ignored.
    std::shared_ptr<ImageLoader*> self_;
};

}  // namespace pf
