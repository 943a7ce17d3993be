#include "platform/ui/ImageLoader.h"
#include "platform/foundation/ProcessState.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Json.h"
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

// The bound of the shared loader's disk cache: the property-list setting, a number of bytes
// (or its text); missing or not positive, the default.
std::uint64_t configuredDiskLimit()
{
    const Json* value = Bundle::main().object(ImageLoader::kDiskLimitSetting);
    std::int64_t bytes = value ? json::intValue(*value) : 0;
    return bytes > 0 ? static_cast<std::uint64_t>(bytes) : ImageLoader::kDefaultDiskLimitBytes;
}

// Only files the cache wrote itself count (a hash of 64 hex digits): a temporary file left by
// an interrupted write is not a copy.
bool isCopyName(const std::string& name)
{
    return name.size() == 2 * SHA256_DIGEST_SIZE &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Records a use of a disk copy in its modification time, from the precise clock: the kernel
// stamps files from a coarse one, which could order two uses in one tick the wrong way round.
void markUsed(const std::string& path)
{
    std::error_code ec;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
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
    static ImageLoader loader([] {
        Options options;
        options.diskLimitBytes = configuredDiskLimit();
        return options;
    }());
    static const bool resets = [] {
        pf::ProcessState::onReset("ImageLoader.memory", [] {
            // A reset drops the run loop's queued replies, so downloads under way would
            // never end and a later wait for them would wait in vain.
            loader.cancelAll();
            loader.clearMemory();
            loader.setDiskLimit(configuredDiskLimit());
        });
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
    cancelAll();
}

void ImageLoader::cancelAll()
{
    for (auto& [url, download] : downloads_) {
        if (download->task)
            download->task->cancel();
        download->finished = true;
    }
    downloads_.clear();
}

void ImageLoader::deliver(const Waiter& waiter, const ImageLoadResult& result)
{
    if (!waiter.wanted() || !waiter.completion)
        return;
    // A caller's failure must not unwind through the run loop or stop the other waiters.
    runGuarded([&] { return "the image completion for " + http::redactedUrl(result.url); },
               [&] { waiter.completion(result); });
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
                runGuarded("an image's progress callback", [&] { w.progress(soFar, total); });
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
            // A picture bigger than the whole disk cache would only push everything else out.
            if (options_.useDisk && body.size() <= options_.diskLimitBytes) {
                std::string folder = diskFolder();
                if (!file::createFolders(folder) || !file::write(diskPath(url), body, file::Write::Atomic))
                    Log::warning("image cache: could not keep %s on disk", http::redactedUrl(url).c_str());
                else
                    keptOnDisk(url, body.size());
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
        forgetOnDisk(addressHash(url));
        return nullptr;
    }
    usedOnDisk(url);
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

void ImageLoader::clearDisk()
{
    file::emptyFolder(diskFolder());
    diskIndexFolder_.clear();
}

void ImageLoader::loadDiskIndex()
{
    std::string folder = diskFolder();
    if (folder == diskIndexFolder_)
        return;
    diskIndexFolder_ = folder;
    diskLru_.clear();
    diskIndex_.clear();
    diskCost_ = 0;
    struct Found {
        std::string name;
        std::uint64_t size;
        std::filesystem::file_time_type used;
    };
    std::vector<Found> found;
    for (const std::string& name : file::list(folder)) {
        if (!isCopyName(name))
            continue;
        std::error_code ec;
        auto used = std::filesystem::last_write_time(file::join(folder, name), ec);
        auto size = file::size(file::join(folder, name));
        if (!ec && size)
            found.push_back({name, *size, used});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.used > b.used; });
    for (auto& f : found) {
        diskLru_.emplace_back(f.name, f.size);
        diskIndex_[f.name] = std::prev(diskLru_.end());
        diskCost_ += f.size;
    }
    trimDisk();
}

void ImageLoader::keptOnDisk(const std::string& url, std::uint64_t bytes)
{
    loadDiskIndex();
    std::string name = addressHash(url);
    if (auto it = diskIndex_.find(name); it != diskIndex_.end()) {
        diskCost_ -= it->second->second;
        diskLru_.erase(it->second);
    }
    diskLru_.emplace_front(name, bytes);
    diskIndex_[name] = diskLru_.begin();
    markUsed(diskPath(url));
    diskCost_ += bytes;
    trimDisk();
}

void ImageLoader::usedOnDisk(const std::string& url)
{
    loadDiskIndex();
    std::string name = addressHash(url);
    auto it = diskIndex_.find(name);
    if (it == diskIndex_.end()) {
        // Put there behind the cache's back (another process of the same home): counted now.
        if (auto size = file::size(diskPath(url)))
            keptOnDisk(url, *size);
        return;
    }
    diskLru_.splice(diskLru_.begin(), diskLru_, it->second);
    markUsed(diskPath(url));
}

void ImageLoader::forgetOnDisk(const std::string& name)
{
    auto it = diskIndex_.find(name);
    if (it == diskIndex_.end())
        return;
    diskCost_ -= it->second->second;
    diskLru_.erase(it->second);
    diskIndex_.erase(it);
}

void ImageLoader::trimDisk()
{
    while (diskCost_ > options_.diskLimitBytes && !diskLru_.empty()) {
        std::string name = diskLru_.back().first;
        file::remove(file::join(diskIndexFolder_, name));
        forgetOnDisk(name);
    }
}

void ImageLoader::setDiskLimit(std::uint64_t bytes)
{
    options_.diskLimitBytes = bytes;
    // Only a folder already in use is trimmed now; another one is when it is first used.
    if (!diskIndexFolder_.empty() && diskIndexFolder_ == diskFolder())
        trimDisk();
}

std::uint64_t ImageLoader::diskCost()
{
    loadDiskIndex();
    return diskCost_;
}

}  // namespace pf
