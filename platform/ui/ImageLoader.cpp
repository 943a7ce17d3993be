#include "platform/ui/ImageLoader.h"
#include "platform/foundation/ProcessState.h"

#include <nettle/sha2.h>

#include <exception>
#include <utility>

#include "platform/foundation/Home.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

// The disk copy is named by a hash of the address, never by the address itself: an address
// is outside input and must not decide where a file goes.
std::string addressHash(const std::string& url)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, url.size(), reinterpret_cast<const std::uint8_t*>(url.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (auto b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

ImageLoadTarget::ImageLoadTarget() : token_(std::make_shared<std::uint64_t>(0)) {}

bool ImageLoader::Waiter::wanted() const
{
    if (!forTarget)
        return true;
    auto current = token.lock();
    return current && *current == expected;
}

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    static const bool resets = [] {
        pf::ProcessState::onReset("ImageLoader.memory", [] { loader.clearMemory(); });
        return true;
    }();
    (void)resets;
    return loader;
}

ImageLoader::ImageLoader() : ImageLoader(Options{}) {}

ImageLoader::ImageLoader(Options options)
    : options_(std::move(options)), http_(std::make_unique<HttpClient>()),
      self_(std::make_shared<ImageLoader*>(this))
{
}

ImageLoader::~ImageLoader()
{
    self_.reset();
    for (auto& [url, download] : downloads_)
        if (download->task)
            download->task->cancel();
}

void ImageLoader::deliver(const Waiter& waiter, const ImageLoadResult& result)
{
    if (!waiter.wanted() || !waiter.completion)
        return;
    // A caller's failure must not unwind through the run loop or stop the other waiters.
    try {
        waiter.completion(result);
    } catch (const std::exception& e) {
        Log::error("image completion for %s threw: %s", http::redactedUrl(result.url).c_str(), e.what());
    } catch (...) {
        Log::error("image completion for %s threw", http::redactedUrl(result.url).c_str());
    }
}

void ImageLoader::load(const std::string& url, ImageLoadTarget& target, ImageLoadProgress progress,
                       ImageLoadCompletion completion)
{
    std::string previous = std::exchange(target.url_, url);
    Waiter waiter{target.token_, ++*target.token_, true, std::move(progress), std::move(completion)};
    start(url, std::move(waiter));
    // Only now is the older request dropped: asking again for the address being fetched (a list
    // reloading its rows) keeps the download instead of restarting it every time.
    dropUnwanted(previous);
}

void ImageLoader::load(const std::string& url, ImageLoadProgress progress, ImageLoadCompletion completion)
{
    start(url, Waiter{{}, 0, false, std::move(progress), std::move(completion)});
}

void ImageLoader::cancel(ImageLoadTarget& target)
{
    ++*target.token_;
    dropUnwanted(std::exchange(target.url_, std::string()));
}

void ImageLoader::dropUnwanted(const std::string& url)
{
    auto it = downloads_.find(url);
    if (it == downloads_.end())
        return;
    auto& waiters = it->second->waiters;
    std::erase_if(waiters, [](const Waiter& w) { return !w.wanted(); });
    if (waiters.empty()) {
        if (it->second->task)
            it->second->task->cancel();
        it->second->finished = true;
        downloads_.erase(it);
    }
}

void ImageLoader::start(const std::string& url, Waiter waiter)
{
    ImageLoadResult result;
    result.url = url;
    if (!isWebAddress(url)) {
        result.errorCode = http::error::BadUrl;
        result.errorMessage = "not a web address";
        deliver(waiter, result);
        return;
    }
    if ((result.image = imageFromMemory(url))) {
        result.cacheType = ImageCacheType::Memory;
        deliver(waiter, result);
        return;
    }
    if ((result.image = imageFromDisk(url))) {
        result.cacheType = ImageCacheType::Disk;
        deliver(waiter, result);
        return;
    }

    if (auto it = downloads_.find(url); it != downloads_.end()) {
        it->second->waiters.push_back(std::move(waiter));
        return;
    }
    auto download = std::make_shared<Download>();
    download->waiters.push_back(std::move(waiter));
    downloads_[url] = download;

    std::weak_ptr<ImageLoader*> self = self_;
    std::weak_ptr<Download> weakDownload = download;
    HttpOptions options;
    options.timeout = options_.timeout;
    download->task = http_->getData(
        url, options,
        [self, weakDownload](std::int64_t, std::int64_t soFar, std::int64_t total) {
            auto download = weakDownload.lock();
            if (!self.lock() || !download)
                return;
            // Copied: a progress callback may start or cancel loads.
            auto waiters = download->waiters;
            for (const auto& w : waiters) {
                if (!w.wanted() || !w.progress)
                    continue;
                try {
                    w.progress(soFar, total);
                } catch (...) {
                    Log::error("image progress callback threw");
                }
            }
        },
        [self, url, weakDownload](const HttpResult& reply) {
            auto loader = self.lock();
            auto download = weakDownload.lock();
            if (!loader || !download || download->finished)
                return;
            (*loader)->finish(url, reply.body, reply.errorCode, reply.errorMessage);
        });

    if (options_.synchronous) {
        RunLoop::main().runUntil([download] { return download->finished; }, options_.timeout + 5);
    }
}

void ImageLoader::finish(const std::string& url, const std::string& body, int errorCode, const std::string& message)
{
    auto it = downloads_.find(url);
    if (it == downloads_.end())
        return;
    auto download = it->second;
    download->finished = true;
    downloads_.erase(it);

    ImageLoadResult result;
    result.url = url;
    result.errorCode = errorCode;
    result.errorMessage = message;
    if (errorCode == 0) {
        result.image = Image::fromData(body, {.scale = 1, .maxPixelSize = options_.maxPixelSize});
        if (result.image) {
            remember(url, result.image);
            if (options_.useDisk) {
                std::string folder = diskFolder();
                if (!file::createFolders(folder) || !file::write(diskPath(url), body, file::Write::Atomic))
                    Log::warning("image cache: could not keep %s on disk", http::redactedUrl(url).c_str());
            }
        } else {
            result.errorCode = kNotAnImage;
            result.errorMessage = "the reply is not a picture";
        }
    }
    if (!result.ok())
        Log::warning("image %s failed: %d %s", http::redactedUrl(url).c_str(), result.errorCode,
                     result.errorMessage.c_str());
    for (const auto& waiter : download->waiters)
        deliver(waiter, result);
}

void ImageLoader::remember(const std::string& url, const ImagePtr& image)
{
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryCost_ -= it->second->second->byteCost();
        lru_.erase(it->second);
        memory_.erase(it);
    }
    std::size_t cost = image->byteCost();
    // A picture bigger than the whole cache would only push everything else out.
    if (cost > options_.memoryLimitBytes)
        return;
    lru_.emplace_front(url, image);
    memory_[url] = lru_.begin();
    memoryCost_ += cost;
    setMemoryLimit(options_.memoryLimitBytes);
}

void ImageLoader::setMemoryLimit(std::size_t bytes)
{
    options_.memoryLimitBytes = bytes;
    while (memoryCost_ > bytes && !lru_.empty()) {
        auto& [url, image] = lru_.back();
        memoryCost_ -= image->byteCost();
        memory_.erase(url);
        lru_.pop_back();
    }
}

ImagePtr ImageLoader::imageFromMemory(const std::string& url)
{
    auto it = memory_.find(url);
    if (it == memory_.end())
        return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
}

std::string ImageLoader::diskFolder() const
{
    return options_.diskFolder.empty() ? file::join(Home::caches(), "images") : options_.diskFolder;
}

std::string ImageLoader::diskPath(const std::string& url) const { return file::join(diskFolder(), addressHash(url)); }

bool ImageLoader::isOnDisk(const std::string& url) const { return options_.useDisk && file::exists(diskPath(url)); }

ImagePtr ImageLoader::imageFromDisk(const std::string& url)
{
    if (!options_.useDisk)
        return nullptr;
    std::string path = diskPath(url);
    auto bytes = file::read(path);
    if (!bytes)
        return nullptr;
    auto image = Image::fromData(*bytes, {.scale = 1, .maxPixelSize = options_.maxPixelSize});
    if (!image) {
        // Only a cache: a damaged copy is dropped and fetched again.
        Log::warning("image cache: damaged copy of %s removed", http::redactedUrl(url).c_str());
        file::remove(path);
        return nullptr;
    }
    remember(url, image);
    return image;
}

ImagePtr ImageLoader::cachedImage(const std::string& url)
{
    if (auto image = imageFromMemory(url))
        return image;
    return imageFromDisk(url);
}

void ImageLoader::clearMemory()
{
    lru_.clear();
    memory_.clear();
    memoryCost_ = 0;
}

void ImageLoader::clearDisk() { file::emptyFolder(diskFolder()); }

}  // namespace pf
