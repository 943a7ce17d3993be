#include "platform/foundation/Http.h"
#include "platform/foundation/HttpLibrary.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/RunLoop.h"

#include "platform/foundation/LateLibraries.h"
#include "platform/foundation/SharedLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pf {

namespace http {

namespace {
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

char lower(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}
}  // namespace

std::string percentEncode(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string queryString(const std::map<std::string, std::string>& params)
{
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty())
            out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

std::string urlWithQuery(const std::string& baseUrl, const std::map<std::string, std::string>& params)
{
    if (params.empty())
        return baseUrl;
    return baseUrl + (baseUrl.find('?') == std::string::npos ? "?" : "&") + queryString(params);
}

std::string redactedUrl(std::string_view url)
{
    return std::string(url.substr(0, url.find_first_of("?#")));
}

std::string mediaType(std::string_view contentType)
{
    std::string out;
    for (char c : contentType.substr(0, contentType.find(';'))) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += lower(c);
    }
    return out;
}

std::string headerValue(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name)
{
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size()
            && std::equal(key.begin(), key.end(), name.begin(), [](char x, char y) { return lower(x) == lower(y); }))
            return value;
    }
    return {};
}

}  // namespace http

namespace {

std::string trimmed(std::string_view text)
{
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

void http::readHeaderLine(std::string_view line, std::vector<std::pair<std::string, std::string>>& headers,
                          std::string& reason)
{
    if (line.substr(0, 5) == "HTTP/") {
        headers.clear();
        auto space = line.find(' ');
        auto second = space == std::string_view::npos ? space : line.find(' ', space + 1);
        reason = second == std::string_view::npos ? std::string() : trimmed(line.substr(second + 1));
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
}

// Outside the anonymous namespace: HttpTask::State, a class the header names, holds one.
namespace http::transfer {

enum class Kind { Get, PostForm, PostMultipart, Download };

// Everything the worker needs to make the transfer; fixed once the request starts.
struct RequestSpec {
    Kind kind = Kind::Get;
    std::string url;
    std::string formBody;
    HttpFields fields;
    std::vector<HttpFilePart> files;
    std::string filePath;
    HttpOptions options;
};

}  // namespace http::transfer

namespace {

using http::transfer::Kind;
using http::transfer::RequestSpec;

std::atomic<std::uint64_t> nextTaskId{1};

std::mutex parseStepMutex;
http::ParseStep& parseStepHook()
{
    static http::ParseStep step;
    return step;
}

// libcurl and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, SSH...) are opened by
// the transfers' worker before its first transfer, not by the dynamic loader at launch: the
// first screen is drawn from what the client keeps, while its first requests wait for the
// library on the worker rather than holding up main.
#define PF_CURL_FUNCTIONS(X)                                                                          \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)      \
    X(slist_append) X(slist_free_all) X(mime_init) X(mime_addpart) X(mime_name) X(mime_filename)   \
    X(mime_type) X(mime_data) X(mime_free) X(multi_init) X(multi_cleanup) X(multi_add_handle)       \
    X(multi_remove_handle) X(multi_perform) X(multi_info_read) X(multi_poll) X(multi_wakeup)

struct CurlFunctions {
#define PF_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    PF_CURL_FUNCTIONS(PF_CURL_MEMBER)
#undef PF_CURL_MEMBER
};

const CurlFunctions* curlFunctions = nullptr;
std::string curlProblem;

// Opens and starts libcurl once; false when it cannot be had (curlProblem says why).
bool loadCurl()
{
    static const bool loaded = [] {
        const auto& curl = openLibraryOnce<CurlFunctions>(kCurlLibrary, [](SharedLibrary& library, CurlFunctions& f) {
#define PF_CURL_BIND(name) library.bind(f.name, "curl_" #name) &&
            return PF_CURL_FUNCTIONS(PF_CURL_BIND) true;
#undef PF_CURL_BIND
        });
        curlFunctions = curl.functions;
        curlProblem = curl.error;
        if (curlFunctions)
            curlFunctions->global_init(CURL_GLOBAL_DEFAULT);
        return curlFunctions != nullptr;
    }();
    return loaded;
}
#undef PF_CURL_FUNCTIONS

// Whether a program holds the opening of libcurl back (HttpClient::holdLibraryLoading).
std::mutex libraryHoldMutex;
std::condition_variable libraryHoldReleased;
bool libraryHeld = false;

// Every transfer and handle exists only once loadCurl() succeeded.
const CurlFunctions& curlLib()
{
    return *curlFunctions;
}

// Loopback never goes through a proxy (the fixture server, the demo server); whatever the
// environment lists stays excluded as well.
const std::string& noProxyList()
{
    static const std::string list = [] {
        std::string result = "localhost,127.0.0.1,::1";
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            if (const char* value = std::getenv(name); value && *value) {
                result += ',';
                result += value;
                break;
            }
        }
        return result;
    }();
    return list;
}

std::pair<int, std::string> errorForCurlCode(CURLcode code, long osErrno)
{
    const int errorCode = http::errorCodeForTransfer(code, osErrno);
    if (errorCode == http::error::Cancelled)
        return {errorCode, "Cancelled."};
    const char* what = "The request failed.";
    switch (errorCode) {
    case http::error::CannotFindHost: what = "A server with the specified hostname could not be found."; break;
    case http::error::CannotConnectToHost: what = "Could not connect to the server."; break;
    case http::error::NotConnected: what = "The Internet connection appears to be offline."; break;
    case http::error::TimedOut: what = "The request timed out."; break;
    case http::error::BadUrl: what = "Unsupported address."; break;
    case http::error::ConnectionLost: what = "The network connection was lost."; break;
    case http::error::TooManyRedirects: what = "Too many redirects."; break;
    case http::error::SecureConnectionFailed: what = "A secure connection could not be made."; break;
    case http::error::CannotWriteFile: what = "The file could not be written."; break;
    default: break;
    }
    return {errorCode, std::string(what) + " (" + curlLib().easy_strerror(code) + ")"};
}

}  // namespace

int http::errorCodeForTransfer(int curlCode, long osErrno)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return error::CannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN ? error::NotConnected
                                                                                          : error::CannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return error::TimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return error::BadUrl;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return error::ConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS:
        return error::TooManyRedirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return error::SecureConnectionFailed;
    case CURLE_WRITE_ERROR:
        return error::CannotWriteFile;
    case CURLE_ABORTED_BY_CALLBACK:
        return error::Cancelled;
    default:
        return error::Unknown;
    }
}

void http::holdLibraryLoading()
{
    std::lock_guard lock(libraryHoldMutex);
    libraryHeld = true;
}

void http::releaseLibraryLoading()
{
    {
        std::lock_guard lock(libraryHoldMutex);
        libraryHeld = false;
    }
    libraryHoldReleased.notify_all();
}

void http::setParseStep(ParseStep step)
{
    std::lock_guard lock(parseStepMutex);
    parseStepHook() = std::move(step);
}

bool http::libraryLoadingHeld()
{
    std::lock_guard lock(libraryHoldMutex);
    return libraryHeld;
}

std::string HttpResult::header(std::string_view name) const
{
    return http::headerValue(headers, name);
}

// One request, shared by its handle, the worker and the tasks posted to the main loop.
// The callbacks are touched only on the main loop, so whatever they capture is also released
// there, never on the worker.
struct HttpTask::State : std::enable_shared_from_this<HttpTask::State> {
    std::uint64_t id = 0;
    RequestSpec spec;
    bool hasProgress = false;
    std::weak_ptr<HttpClient::Impl> client;

    // Set once, when the completion is delivered or the request is cancelled.
    std::atomic<bool> settled{false};
    std::atomic<bool> cancelled{false};
    // The request's time-out fell due first: its completion has been told.
    std::atomic<bool> timedOut{false};
    // Whether the worker should let go of the transfer: nobody waits for its outcome.
    bool dropped() const { return cancelled || timedOut; }

    // Written by the worker, read on the main loop.
    std::atomic<std::int64_t> progressSoFar{0};
    std::atomic<std::int64_t> progressTotal{0};
    std::atomic<bool> progressPosted{false};

    // When a byte last moved either way (or the request started), by the run loop's clock, the
    // one its time limit is measured by. Written by the worker, read when the limit falls due.
    std::atomic<double> lastActivity{0};

    // Main loop only.
    HttpCompletion completion;
    HttpProgress progress;
    std::int64_t progressDelivered = 0;
    // Falls due when the time limit would be up if nothing had moved since it was set.
    std::shared_ptr<Timer> timeoutTimer;

    // Marks the request settled; true for the one caller that did it.
    bool settle();

    void deliverProgress()
    {
        if (settled || !progress)
            return;
        std::int64_t soFar = progressSoFar.load();
        if (soFar <= progressDelivered)
            return;
        std::int64_t step = soFar - progressDelivered;
        progressDelivered = soFar;
        const std::int64_t total = std::max<std::int64_t>(progressTotal.load(), 0);
        runGuarded([this] { return "the progress of " + http::redactedUrl(spec.url); },
                   [&] { progress(step, soFar, total); });
    }

    void deliver(const HttpResult& result)
    {
        if (settled)
            return;
        deliverProgress();
        if (!settle())
            return;
        auto done = std::move(completion);
        completion = nullptr;
        progress = nullptr;
        if (done)
            runGuarded([this] { return "the answer to " + http::redactedUrl(spec.url); }, [&] { done(result); });
    }

    // Sets the timer `seconds` ahead.
    void armTimeout(double seconds);
    // The timer fell due: bytes that moved since it was set push the limit on; otherwise the
    // request has gone its whole time limit without a byte moving, and it times out.
    void timeoutFell();
    // The request's time-out fell due before its reply: it fails at once, whatever the
    // transfer is still doing, and the worker lets go of the transfer.
    void timeOut();
};

struct HttpClient::Impl : std::enable_shared_from_this<HttpClient::Impl> {
    // A transfer in the hands of the worker.
    struct Transfer {
        std::shared_ptr<HttpTask::State> state;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        curl_mime* mime = nullptr;
        std::FILE* file = nullptr;
        std::string tempPath;
        HttpResult result;
        std::string reason;
        std::size_t bound = 0;   // of the body, in bytes
        bool tooLarge = false;   // the body passed it: the transfer was stopped
        std::uint64_t received = 0;
        // The counts the progress function last saw: a count that grows is a byte that moved.
        curl_off_t sentSeen = 0;
        curl_off_t receivedSeen = 0;
        Impl* owner = nullptr;

        ~Transfer()
        {
            if (file)
                std::fclose(file);
            if (!tempPath.empty())
                std::remove(tempPath.c_str());
            if (easy)
                curlLib().easy_cleanup(easy);
            if (mime)
                curlLib().mime_free(mime);
            if (headerList)
                curlLib().slist_free_all(headerList);
        }
    };

    std::thread worker;

    std::mutex mutex;
    // Made by the worker once libcurl is there (set under the mutex, which others read it
    // under; the worker reads its own write freely) and freed after the worker ended.
    CURLM* multi = nullptr;
    std::deque<std::shared_ptr<HttpTask::State>> incoming;  // guarded by mutex
    bool stopping = false;                                   // guarded by mutex
    // Wakes a worker that has no libcurl to wait in.
    std::condition_variable noCurlWake;
    std::atomic<bool> quitting{false};                       // stopping, read without the lock

    // Main loop only: every request not yet settled.
    std::unordered_map<std::uint64_t, std::weak_ptr<HttpTask::State>> live;

    // Worker only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // When the worker's current turn of the transfers began, by the run loop's clock.
    double turnStarted = 0;

    Impl()
    {
        // Made before any client, so that it goes after every client at exit: a client kept in a
        // static (the shared one, an image loader's) still begins transfers while the statics
        // made later are already gone.
        noProxyList();
        worker = std::thread([this] { run(); });
    }

    ~Impl() { shutdown(); }

    void shutdown()
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            stopping = true;
        }
        quitting = true;
        {
            // A worker waiting for the library to be released sees this before it waits, or is woken.
            std::lock_guard hold(libraryHoldMutex);
        }
        libraryHoldReleased.notify_all();
        wake();
        if (worker.joinable())
            worker.join();
        if (multi)
            curlLib().multi_cleanup(multi);
        multi = nullptr;
    }

    void wake()
    {
        std::lock_guard lock(mutex);
        if (multi)
            curlLib().multi_wakeup(multi);
        else
            noCurlWake.notify_all();
    }

    // Parses a JSON reply on the worker, giving up as soon as the client shuts down, so that
    // going away never waits for a large reply to be read.
    std::optional<Json> parseReply(const std::string& body)
    {
        const std::function<bool()> wanted = [this] { return !quitting.load(std::memory_order_relaxed); };
        http::ParseStep step;
        {
            std::lock_guard lock(parseStepMutex);
            step = parseStepHook();
        }
        if (!step)
            return json::parse(body, wanted);
        return json::parse(body, [&] {
            step(wanted);
            return wanted();
        });
    }

    HttpTaskPtr start(RequestSpec spec, HttpProgress progress, HttpCompletion completion)
    {
        auto state = std::make_shared<HttpTask::State>();
        state->id = nextTaskId++;
        state->spec = std::move(spec);
        state->hasProgress = bool(progress);
        state->progress = std::move(progress);
        state->completion = std::move(completion);
        state->client = weak_from_this();
        if (state->spec.options.timeout > 0) {
            state->lastActivity = RunLoop::main().now();
            state->armTimeout(state->spec.options.timeout);
        }
        std::erase_if(live, [](const auto& entry) { return entry.second.expired(); });
        live.emplace(state->id, state);
        {
            std::lock_guard lock(mutex);
            incoming.push_back(state);
        }
        wake();
        return std::make_shared<HttpTask>(state);
    }

    void cancelAll()
    {
        auto all = std::move(live);
        live.clear();
        for (auto& [id, weak] : all) {
            if (auto state = weak.lock())
                HttpTask(state).cancel();
        }
    }

    // ---- worker ----

    void run()
    {
        {
            std::unique_lock lock(libraryHoldMutex);
            libraryHoldReleased.wait_for(lock, std::chrono::duration<double>(http::kLibraryHoldSeconds),
                                         [this] { return !libraryHeld || quitting.load(); });
        }
        if (quitting)
            return;
        if (!loadCurl()) {
            failWithoutCurl();
            return;
        }
        CURLM* made = curlLib().multi_init();
        {
            std::lock_guard lock(mutex);
            multi = made;
        }
        for (;;) {
            std::deque<std::shared_ptr<HttpTask::State>> batch;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                batch.swap(incoming);
            }
            for (auto& state : batch) {
                if (!state->dropped())
                    begin(state);
            }
            dropCancelled();
            int running = 0;
            turnStarted = RunLoop::main().now();
            curlLib().multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curlLib().multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            curlLib().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, transfer] : transfers)
            curlLib().multi_remove_handle(multi, easy);
        transfers.clear();
    }

    // Without libcurl every request fails at once, with the reason.
    void failWithoutCurl()
    {
        for (;;) {
            std::deque<std::shared_ptr<HttpTask::State>> batch;
            {
                std::unique_lock lock(mutex);
                noCurlWake.wait(lock, [this] { return stopping || !incoming.empty(); });
                if (stopping)
                    return;
                batch.swap(incoming);
            }
            for (auto& state : batch) {
                if (state->dropped())
                    continue;
                HttpResult result;
                result.url = state->spec.url;
                result.errorCode = http::error::Unknown;
                result.errorMessage = "The request failed. (the HTTP library cannot be loaded: " + curlProblem + ")";
                post(state, std::move(result));
            }
        }
    }

    void dropCancelled()
    {
        for (auto it = transfers.begin(); it != transfers.end();) {
            if (it->second->state->dropped()) {
                curlLib().multi_remove_handle(multi, it->first);
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        size_t length = size * count;
        // A declared length past the bound fails at the first bytes; a body without one (or
        // one that lies) once it passes the bound. Returning short stops the transfer.
        curl_off_t declared = -1;
        curlLib().easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        transfer->received += length;
        if (transfer->received > transfer->bound
            || (declared > 0 && static_cast<std::uint64_t>(declared) > transfer->bound)) {
            transfer->tooLarge = true;
            std::string().swap(transfer->result.body);
            return 0;
        }
        if (transfer->file)
            return std::fwrite(data, 1, length, transfer->file);
        transfer->result.body.append(data, length);
        return length;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        size_t length = size * count;
        moved(*transfer->state, RunLoop::main().now());
        http::readHeaderLine(std::string_view(data, length), transfer->result.headers, transfer->reason);
        return length;
    }

    static int onProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
    {
        auto* transfer = static_cast<Transfer*>(user);
        auto& state = transfer->state;
        if (state->dropped())
            return 1;
        // Called often, moving or not: only a count that grew is a byte that moved. A byte
        // sent in this turn may have reached the server, and the server have acted on it,
        // before the turn gets here: it counts from the turn's start. A byte received is there
        // once it has been read.
        if (upNow > transfer->sentSeen) {
            transfer->sentSeen = upNow;
            moved(*state, transfer->owner->turnStarted);
        }
        if (downNow > transfer->receivedSeen) {
            transfer->receivedSeen = downNow;
            moved(*state, RunLoop::main().now());
        }
        if (state->hasProgress) {
            bool upload = state->spec.kind == Kind::PostMultipart || state->spec.kind == Kind::PostForm;
            record(state, upload ? upNow : downNow, upload ? upTotal : downTotal);
        }
        return 0;
    }

    // Bytes moved `at` that time: the time limit counts from then. Noted before the progress
    // that tells of them is posted, so whoever has seen the progress knows where the limit
    // counts from. Once the request has started, only the worker writes it.
    static void moved(HttpTask::State& state, double at)
    {
        if (state.spec.options.timeout > 0 && at > state.lastActivity.load())
            state.lastActivity = at;
    }

    // Keeps the latest figures; at most one progress task waits on the main loop at a time.
    static void record(const std::shared_ptr<HttpTask::State>& state, std::int64_t soFar, std::int64_t total)
    {
        if (total > 0)
            state->progressTotal = total;
        if (soFar <= state->progressSoFar.load())
            return;
        state->progressSoFar = soFar;
        if (state->progressPosted.exchange(true))
            return;
        RunLoop::main().post([state] {
            state->progressPosted = false;
            state->deliverProgress();
        });
    }

    void post(const std::shared_ptr<HttpTask::State>& state, HttpResult result)
    {
        auto shared = std::make_shared<HttpResult>(std::move(result));
        RunLoop::main().post([state, shared] { state->deliver(*shared); });
    }

    void begin(const std::shared_ptr<HttpTask::State>& state)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->state = state;
        transfer->owner = this;
        const RequestSpec& spec = state->spec;
        transfer->bound = spec.options.maxBodyBytes ? spec.options.maxBodyBytes
                          : spec.options.parseJson && spec.kind != Kind::Download ? http::kMaxJsonReplyBytes
                                                                                   : http::kMaxMediaReplyBytes;

        if (spec.kind == Kind::Download) {
            transfer->tempPath = spec.filePath + ".download-" + std::to_string(state->id);
            transfer->file = std::fopen(transfer->tempPath.c_str(), "wb");
            if (!transfer->file) {
                transfer->tempPath.clear();
                HttpResult failure;
                failure.errorCode = http::error::CannotWriteFile;
                failure.errorMessage = "The file could not be created.";
                post(state, std::move(failure));
                return;
            }
        }

        CURL* easy = transfer->easy = curlLib().easy_init();
        curlLib().easy_setopt(easy, CURLOPT_URL, spec.url.c_str());
        curlLib().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curlLib().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curlLib().easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
        curlLib().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curlLib().easy_setopt(easy, CURLOPT_NOPROXY, noProxyList().c_str());
        curlLib().easy_setopt(easy, CURLOPT_USERAGENT, "CommunityClient/1.0");
        curlLib().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curlLib().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curlLib().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curlLib().easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        curlLib().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curlLib().easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
        curlLib().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

        for (const auto& [name, value] : spec.options.headers)
            transfer->headerList = curlLib().slist_append(transfer->headerList, (name + ": " + value).c_str());

        if (spec.kind == Kind::PostForm) {
            curlLib().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(spec.formBody.size()));
            curlLib().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, spec.formBody.c_str());
        } else if (spec.kind == Kind::PostMultipart) {
            transfer->mime = curlLib().mime_init(easy);
            for (const auto& [name, value] : spec.fields) {
                curl_mimepart* part = curlLib().mime_addpart(transfer->mime);
                curlLib().mime_name(part, name.c_str());
                curlLib().mime_data(part, value.data(), value.size());
            }
            for (const auto& file : spec.files) {
                curl_mimepart* part = curlLib().mime_addpart(transfer->mime);
                curlLib().mime_name(part, file.name.c_str());
                curlLib().mime_filename(part, file.fileName.c_str());
                if (!file.contentType.empty())
                    curlLib().mime_type(part, file.contentType.c_str());
                curlLib().mime_data(part, file.data.data(), file.data.size());
            }
            curlLib().easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
        }
        if (spec.kind == Kind::PostForm || spec.kind == Kind::PostMultipart) {
            // Send the body straight away rather than waiting on "100 Continue".
            transfer->headerList = curlLib().slist_append(transfer->headerList, "Expect:");
        }
        if (transfer->headerList)
            curlLib().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

        curlLib().multi_add_handle(multi, easy);
        transfers.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode code)
    {
        auto found = transfers.find(easy);
        if (found == transfers.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        transfers.erase(found);
        curlLib().multi_remove_handle(multi, easy);
        if (transfer->state->dropped())
            return;

        const RequestSpec& spec = transfer->state->spec;
        HttpResult& result = transfer->result;
        curlLib().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        char* landed = nullptr;
        if (curlLib().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &landed) == CURLE_OK && landed)
            result.url = landed;
        char* contentType = nullptr;
        if (curlLib().easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
            result.contentType = contentType;

        if (transfer->state->hasProgress) {
            bool upload = spec.kind == Kind::PostMultipart || spec.kind == Kind::PostForm;
            curl_off_t soFar = 0;
            curl_off_t total = -1;
            curlLib().easy_getinfo(easy, upload ? CURLINFO_SIZE_UPLOAD_T : CURLINFO_SIZE_DOWNLOAD_T, &soFar);
            curlLib().easy_getinfo(easy, upload ? CURLINFO_CONTENT_LENGTH_UPLOAD_T : CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                              &total);
            if (total > 0)
                transfer->state->progressTotal = total;
            if (soFar > transfer->state->progressSoFar.load())
                transfer->state->progressSoFar = soFar;
        }

        if (transfer->file) {
            bool written = std::fflush(transfer->file) == 0 && !std::ferror(transfer->file);
            written = std::fclose(transfer->file) == 0 && written;
            transfer->file = nullptr;
            if (!written && code == CURLE_OK)
                code = CURLE_WRITE_ERROR;
        }

        if (transfer->tooLarge) {
            std::string().swap(result.body);
            result.errorCode = http::error::TooLarge;
            result.errorMessage = "The reply is larger than " + std::to_string(transfer->bound) + " bytes.";
        } else if (code != CURLE_OK) {
            long osErrno = 0;
            curlLib().easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
            std::tie(result.errorCode, result.errorMessage) = errorForCurlCode(code, osErrno);
        } else if (result.status < 200 || result.status > 299) {
            result.errorCode = http::error::BadStatus;
            result.errorMessage = "Request failed: " + (transfer->reason.empty() ? std::string("status") : transfer->reason)
                + " (" + std::to_string(result.status) + ")";
        } else if (!acceptable(spec.options.acceptableContentTypes, result.contentType)) {
            result.errorCode = http::error::UnacceptableContentType;
            result.errorMessage = "Request failed: unacceptable content-type: "
                + (result.contentType.empty() ? std::string("(none)") : http::mediaType(result.contentType));
        } else if (spec.options.parseJson && spec.kind != Kind::Download) {
            result.json = parseReply(result.body);
            if (quitting) {
                return;  // the client is going away: nobody waits for this reply
            } else if (!result.json) {
                result.errorCode = http::error::BadJson;
                result.errorMessage = "The data couldn't be read because it isn't in the correct format.";
            }
        }

        if (spec.kind == Kind::Download && result.ok()) {
            if (std::rename(transfer->tempPath.c_str(), spec.filePath.c_str()) == 0) {
                transfer->tempPath.clear();
                result.filePath = spec.filePath;
            } else {
                result.errorCode = http::error::CannotWriteFile;
                result.errorMessage = "The file could not be written.";
            }
        }
        // A failed download's partial file goes before its completion is told, not after.
        if (!transfer->tempPath.empty()) {
            std::remove(transfer->tempPath.c_str());
            transfer->tempPath.clear();
        }
        post(transfer->state, std::move(result));
    }

    static bool acceptable(const std::vector<std::string>& types, const std::string& contentType)
    {
        if (types.empty())
            return true;
        std::string media = http::mediaType(contentType);
        return std::any_of(types.begin(), types.end(),
                           [&](const std::string& type) { return http::mediaType(type) == media; });
    }
};

bool HttpTask::State::settle()
{
    if (settled.exchange(true))
        return false;
    timeoutTimer.reset();
    if (auto owner = client.lock())
        owner->live.erase(id);
    return true;
}

void HttpTask::State::armTimeout(double seconds)
{
    std::weak_ptr<HttpTask::State> weak = weak_from_this();
    timeoutTimer = Timer::scheduled(seconds, false, [weak] {
        if (auto timed = weak.lock())
            timed->timeoutFell();
    });
}

void HttpTask::State::timeoutFell()
{
    if (settled)
        return;
    // What is left of the limit since the last byte moved. A sliver under a millisecond
    // counts as none, so that rounding never sets a timer that falls due as it is set.
    const double left = lastActivity.load() + spec.options.timeout - RunLoop::main().now();
    if (left > 1e-3)
        armTimeout(left);
    else
        timeOut();
}

void HttpTask::State::timeOut()
{
    if (settled)
        return;
    timedOut = true;
    HttpResult result;
    result.url = spec.url;
    result.errorCode = http::error::TimedOut;
    result.errorMessage = "The request timed out.";
    deliver(result);
    if (auto owner = client.lock())
        owner->wake();
}

HttpTask::HttpTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

void HttpTask::cancel()
{
    if (state_->settled)
        return;
    state_->cancelled = true;
    if (!state_->settle())
        return;
    // Released here, on the main loop, like every other capture of the callbacks.
    state_->completion = nullptr;
    state_->progress = nullptr;
    if (auto client = state_->client.lock())
        client->wake();
}

bool HttpTask::isCancelled() const
{
    return state_->cancelled;
}

bool HttpTask::isFinished() const
{
    return state_->settled;
}

HttpClient& HttpClient::shared()
{
    // The run loop is made first so that it outlives the shared client at exit. So is the
    // notification centre: the client cancels what is still in flight when it goes, and the
    // callbacks it lets go of may hold the last reference to a screen, which stops observing.
    RunLoop::main();
    NotificationCenter::defaultCenter();
    static HttpClient client;
    static const bool resets = [] {
        // A fresh process has nothing in flight: what an earlier test left running never
        // answers into the next one.
        ProcessState::onReset("HttpClient.shared", [] { client.cancelAll(); });
        return true;
    }();
    (void)resets;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}

HttpClient::~HttpClient()
{
    impl_->cancelAll();
    impl_->shutdown();
}

HttpTaskPtr HttpClient::get(const std::string& baseUrl, const std::map<std::string, std::string>& params,
                            const HttpOptions& options, HttpCompletion completion)
{
    RequestSpec spec;
    spec.url = http::urlWithQuery(baseUrl, params);
    spec.options = options;
    return impl_->start(std::move(spec), nullptr, std::move(completion));
}

HttpTaskPtr HttpClient::getData(const std::string& url, const HttpOptions& options, HttpProgress progress,
                                HttpCompletion completion)
{
    RequestSpec spec;
    spec.url = url;
    spec.options = options;
    return impl_->start(std::move(spec), std::move(progress), std::move(completion));
}

HttpTaskPtr HttpClient::postForm(const std::string& url, const std::map<std::string, std::string>& fields,
                                 const HttpOptions& options, HttpCompletion completion)
{
    RequestSpec spec;
    spec.kind = Kind::PostForm;
    spec.url = url;
    spec.formBody = http::queryString(fields);
    spec.options = options;
    return impl_->start(std::move(spec), nullptr, std::move(completion));
}

HttpTaskPtr HttpClient::postMultipart(const std::string& url, const HttpFields& fields,
                                      const std::vector<HttpFilePart>& files, const HttpOptions& options,
                                      HttpProgress uploadProgress, HttpCompletion completion)
{
    RequestSpec spec;
    spec.kind = Kind::PostMultipart;
    spec.url = url;
    spec.fields = fields;
    spec.files = files;
    spec.options = options;
    return impl_->start(std::move(spec), std::move(uploadProgress), std::move(completion));
}

HttpTaskPtr HttpClient::download(const std::string& url, const std::string& filePath, const HttpOptions& options,
                                 HttpProgress progress, HttpCompletion completion)
{
    RequestSpec spec;
    spec.kind = Kind::Download;
    spec.url = url;
    spec.filePath = filePath;
    spec.options = options;
    return impl_->start(std::move(spec), std::move(progress), std::move(completion));
}

std::size_t HttpClient::activeCount() const
{
    // A request whose completion was thrown away unrun (the main loop was reset under it) is
    // gone with its state, although it never settled: it is not active any more.
    return static_cast<std::size_t>(std::count_if(impl_->live.begin(), impl_->live.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); }));
}

void HttpClient::cancelAll()
{
    impl_->cancelAll();
}

}  // namespace pf
