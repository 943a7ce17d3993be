#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/foundation/Http.h"
#include "platform/foundation/Json.h"

// Why a request failed: a transport error, an HTTP error status, a reply not labelled
// "text/html", or a body that is not JSON (codes of pf::http::error).
struct NetError {
    int code = 0;
    std::string message;
};

// Sends every call to the community server: a GET of the base address with `action`, the
// common parameters (product, version, network, secret key, session and device ids) and the
// caller's own, which replace common ones of the same name. Replies count only when labelled
// "text/html" and parsed as JSON; a reply saying "session_error" starts a session renewal and
// still reaches the caller.
//
// Also registers the device and obtains its session, kept in the session store.
class NetRequest {
public:
    // `operation` is the finished HTTP exchange (status, headers, body as received).
    using Success = std::function<void(const pf::HttpResult& operation, const pf::Json& reply)>;
    using Failure = std::function<void(const pf::HttpResult& operation, const NetError& error)>;
    using PassBlock = std::function<void(const pf::Json& reply)>;
    using Completion = std::function<void(bool ok)>;

    // `parameters`: an object of texts and numbers, or null for none.
    static void urlStr(const std::string& action, const pf::Json& parameters, Success success, Failure failure);
    // The callback fires exactly once: the reply, or an empty map on any failure.
    void urlStr(const std::string& action, const pf::Json& parameters, PassBlock passBlock);

    static void requestUdidInfo();
    // Makes sure the device is registered and has a session; true when both hold at the end.
    static void requestUdidInfoCompletion(Completion completion);
    static void requestUdidSession();
    // Fetches a new session for the stored device id; true when a session id was stored. The
    // answer is stored only while the store still holds the identity (device id and proof) it
    // was asked for; when a log-in or log-out has replaced it meanwhile, the answer is dropped
    // and the result says whether the store has a session of its own.
    static void requestUdidSessionCompletion(Completion completion);

    // What the device registration and the session replies do with the reply: the registration
    // stores the whole reply with "phone_uid" set to its "udid" (true: stored, the session is
    // asked next), the session stores its "session_id". False for a refusal ("ret" 0), a reply
    // without the identifier, or a store that cannot be written.
    static bool storeRegistration(const pf::Json& reply);
    static bool storeSession(const pf::Json& reply);

    // Answers every request in place of the server, for programs that drive screens without a
    // network (the fuzz targets): the body of the reply to `action` with `parameters`, labelled
    // "text/html" and delivered on the run loop as a reply of the server would be. Empty: the
    // server again.
    using ReplySource = std::function<std::string(const std::string& action, const std::map<std::string, std::string>& parameters)>;
    static void setReplySource(ReplySource source);

    // The parameters one request sends, as written into its query.
    static std::map<std::string, std::string> parametersFor(const std::string& action, const pf::Json& parameters);
    // "Unique GLOBAL Device Identifier:\n" and the MD5 of the hardware address, or of an
    // identifier made up once for this installation where no address can be read.
    static std::string deviceIdentifierText();
};
