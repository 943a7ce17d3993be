#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

namespace pf {

namespace http {

// Percent-encodes UTF-8 text byte by byte: only A-Z a-z 0-9 - . _ ~ stay as they are, so
// ":/?&=;+!@#$()',*" and every byte above 0x7F are always written as %XX (upper-case hex).
std::string percentEncode(std::string_view text);
// "k1=v1&k2=v2" with keys in ascending (byte) order, keys and values percent-encoded.
std::string queryString(const std::map<std::string, std::string>& params);
// The address with the query appended: after "?", or after "&" when the address already has
// a query. No parameters: the address unchanged.
std::string urlWithQuery(const std::string& baseUrl, const std::map<std::string, std::string>& params);
// The address without its query and fragment: the only form of an address fit for a log, as
// queries carry the secret key and session ids.
std::string redactedUrl(std::string_view url);
// The media type of a Content-Type value, lower-cased, without parameters or blanks:
// "Text/HTML; charset=utf-8" gives "text/html".
std::string mediaType(std::string_view contentType);
// The first header of that name (compared case-insensitively), or "".
std::string headerValue(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name);

// Reads one line of a reply's head, as it arrives: a status line ("HTTP/...") begins a new reply
// (after a redirect or an interim "100 Continue"), empties `headers` and sets `reason` to its
// reason phrase; any other line with a colon adds a header, name and value trimmed.
void readHeaderLine(std::string_view line, std::vector<std::pair<std::string, std::string>>& headers,
                    std::string& reason);

// Error codes of HttpResult::errorCode (0 is success).
namespace error {
inline constexpr int Unknown = -1;
inline constexpr int Cancelled = -999;                 // never delivered: a cancelled request is silent
inline constexpr int TimedOut = -1001;
inline constexpr int BadUrl = -1002;                   // unsupported scheme, malformed address
inline constexpr int CannotFindHost = -1003;           // the host's name does not resolve
inline constexpr int CannotConnectToHost = -1004;      // the host refused the connection or cannot be reached
inline constexpr int ConnectionLost = -1005;           // the server went away mid-reply
inline constexpr int TooManyRedirects = -1007;
inline constexpr int NotConnected = -1009;             // this machine has no network: no route, network down
inline constexpr int BadStatus = -1011;                // a status outside 200-299
inline constexpr int UnacceptableContentType = -1016;  // a media type not in the accepted list
inline constexpr int SecureConnectionFailed = -1200;
inline constexpr int CannotWriteFile = -3003;          // a download's file could not be written
inline constexpr int BadJson = 3840;                   // JSON expected, the body does not parse
inline constexpr int TooLarge = -1103;                 // the reply's body passed its bound
}  // namespace error

// The error code of a transfer that libcurl ended with `curlCode` (a CURLcode), `osErrno` being
// the system's error number of its last connection attempt (0 when none). A refused connection
// is the host's answer, not a sign that this machine is offline: only a missing route or a
// network that is down says that.
int errorCodeForTransfer(int curlCode, long osErrno);

// How large a reply's body may grow before the request fails with error::TooLarge.
// A JSON reply is read whole, parsed, and may be stored or archived whole by its reader, so its
// bound sits near the largest real one: the community's largest pages (fifty records of a list,
// a topic with a page of replies, a whole followed-channel list) come to a few hundred
// kilobytes, and a reply ten times that size is no page of ours. A picture or a page (in memory
// or into a file) is of the size users upload; a download with a bound of its own (a voice clip)
// sets HttpOptions::maxBodyBytes.
inline constexpr std::size_t kMaxJsonReplyBytes = std::size_t(2) << 20;
inline constexpr std::size_t kMaxMediaReplyBytes = std::size_t(64) << 20;

// The time limit of every request, upload and download that names none of its own: a phone's
// HTTP client gives each request one by default (60 seconds is the usual one), so a server that
// stops answering ends in a failure the screen can show instead of a wait without end. Like
// every time limit of the client, it counts from the last byte that moved, so a large picture
// on a slow line is not cut while it still goes out.
inline constexpr double kDefaultTimeout = 60;

}  // namespace http

// What every request may set.
struct HttpOptions {
    // Seconds the request may go without a byte moving either way, by the run loop's clock (a
    // test moves it with `advance`): every byte of the body sent (an upload) or of the reply
    // received (its head and body) starts them afresh. When they pass before the reply is whole,
    // the request fails with error::TimedOut. 0 means no limit.
    double timeout = 0;
    // Media types accepted (compared without parameters, case-insensitively); empty accepts any.
    std::vector<std::string> acceptableContentTypes;
    // Parse the body as JSON into HttpResult::json; a body that does not parse is a failure.
    bool parseJson = false;
    // Extra request headers, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // The bound of the reply's body; 0 takes http::kMaxJsonReplyBytes when parsing JSON, else
    // http::kMaxMediaReplyBytes. A reply past it fails with error::TooLarge as soon as it is
    // known to (a declared length at once), and what was read of it is let go.
    std::size_t maxBodyBytes = 0;
};

// A file part of a multipart form.
struct HttpFilePart {
    std::string name;         // form field name
    std::string fileName;
    std::string contentType;  // "image/jpg", "audio", ...
    std::string data;         // the bytes
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
    // 0 on success, else one of http::error (or another negative code) with a message.
    int errorCode = 0;
    std::string errorMessage;
    // What the server answered, as far as it got: also filled for a bad status or content type.
    long status = 0;
    std::string url;          // the address the reply came from, after any redirects
    std::string contentType;  // the Content-Type header as sent
    std::vector<std::pair<std::string, std::string>> headers;  // of the final reply, in order
    std::string body;         // empty for a download to a file
    std::optional<Json> json; // when HttpOptions::parseJson and the body parsed
    std::string filePath;     // a download's file, once written

    bool ok() const { return errorCode == 0; }
    // First header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
};

// Progress: bytes moved in this step, bytes moved so far, bytes expected in all (0 when the
// total is not known). Uploads report what was sent, downloads what was received.
using HttpProgress = std::function<void(std::int64_t step, std::int64_t soFar, std::int64_t total)>;
using HttpCompletion = std::function<void(const HttpResult&)>;

// A request in flight. Holding it is optional: a request runs to its end whether or not its
// handle is kept.
class HttpTask {
public:
    // Stops the transfer; the request never calls back after this (call it on the main loop).
    // A download's file is left as it was.
    void cancel();
    bool isCancelled() const;
    // True once the completion has run (or the task was cancelled).
    bool isFinished() const;

    struct State;
    explicit HttpTask(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> state_;
};
using HttpTaskPtr = std::shared_ptr<HttpTask>;

// An HTTP client: any number of independent requests, transferred on one worker thread of its
// own. Every callback (progress and completion) runs on the main run loop, never on the
// worker. A completion that handles a reply for a screen keeps it until it has run (pf::keepBind);
// a callback held for longer (progress of a stored task) captures a weak pointer to it.
// Destroying the client cancels what is still in flight and joins its thread.
class HttpClient {
public:
    // The process-wide client, for callers that need no client of their own.
    static HttpClient& shared();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GET of the address plus the query written by http::queryString.
    HttpTaskPtr get(const std::string& baseUrl, const std::map<std::string, std::string>& params,
                    const HttpOptions& options, HttpCompletion completion);
    // GET of the address as given, with download progress; the body arrives whole in the result.
    HttpTaskPtr getData(const std::string& url, const HttpOptions& options, HttpProgress progress,
                        HttpCompletion completion);
    // POST of "application/x-www-form-urlencoded" fields, keys ascending.
    HttpTaskPtr postForm(const std::string& url, const std::map<std::string, std::string>& fields,
                         const HttpOptions& options, HttpCompletion completion);
    // POST of "multipart/form-data": plain fields first (in order), then the file parts.
    HttpTaskPtr postMultipart(const std::string& url, const HttpFields& fields,
                              const std::vector<HttpFilePart>& files, const HttpOptions& options,
                              HttpProgress uploadProgress, HttpCompletion completion);
    // GET streamed into `filePath`: the body goes to a temporary file beside it that replaces
    // the file only when the request succeeds; a failed or cancelled download leaves the file
    // as it was. The result's body stays empty (json is not parsed) and filePath is set.
    HttpTaskPtr download(const std::string& url, const std::string& filePath, const HttpOptions& options,
                         HttpProgress progress, HttpCompletion completion);

    // Requests started and neither finished nor cancelled (delivery of the completion counts
    // as finishing).
    std::size_t activeCount() const;
    // Cancels every request in flight.
    void cancelAll();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace pf
