/*
 * Builds and sends the community server's requests and keeps the device registration and session
 * in the session store. urlStr merges parametersFor's common parameters with the caller's and
 * sends a GET, or takes the installed reply source's body and posts it to the main run loop. It
 * then routes the result to success or failure; a session_error reply also starts a renewal.
 * requestUdidInfoCompletion registers the device when no device id is stored, storeRegistration
 * saves that reply, and requestUdidSessionCompletion then asks for a session that storeSession
 * writes, but only while the store still holds the identity it was asked for.
 */
#include "core/NetRequest.h"

#include <random>

#include "core/ApiUrl.h"
#include "core/AskedFor.h"
#include "core/SQLDataBase.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DeviceId.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Timeout given to the HTTP client for every request to the server.
constexpr double kTimeout = 45;
// User-defaults key that keeps the made-up device identifier across launches.
constexpr const char* kGeneratedIdKey = "QNGeneratedDeviceIdentifier";

// A missing bundle entry becomes an empty text, so its parameter is still sent, without a value.
std::string requestInfoText(const char* key)
{
    return pf::Bundle::main().string(key).value_or("");
}

void report(const NetRequest::Completion& completion, bool ok)
{
    if (completion)
        completion(ok);
}

// A value the server must give as an identifier: present, not null, not empty. Whatever text
// it gives is its identifier, "null" too.
std::optional<std::string> identifier(const pf::Json& reply, const char* key)
{
    // A missing key and a JSON null both mean no identifier; any other value is taken in its
    // described text form.
    const pf::Json* value = pf::json::find(reply, key);
    if (!value || value->is_null())
        return std::nullopt;
    std::string text = pf::json::describe(*value);
    if (text.empty())
        return std::nullopt;
    return text;
}

// Devices whose hardware address cannot be read would all send the same identifier; each
// makes one up instead, once, and keeps it.
std::string generatedIdentifier()
{
    auto& defaults = pf::UserDefaults::standard();
    if (auto kept = defaults.string(kGeneratedIdKey); kept && !kept->empty())
        return *kept;
    // Sixteen random bytes come from four 32-bit words, each split low byte first, and are then
    // hex-encoded.
    std::random_device random;
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = random();
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xFF));
    }
    const std::string made = pf::Crypto::hex(bytes);
    // Stored before returning, so every later call returns this same identifier.
    defaults.setString(kGeneratedIdKey, made);
    return made;
}

pf::Json registrationParameters()
{
    // One device text is sent as both imei and imsi; the other hardware fields go out empty.
    const std::string device = NetRequest::deviceIdentifierText();
    return pf::Json{
        {"ulm_kind", requestInfoText("app_kind")},
        {"imei", device},
        {"imsi", device},
        {"serial_num", ""},
        {"android_id", "ios-device"},
        {"mac", ""},
        {"ulm_ver", "0"},
        {"m", "ios"},
        {"sdk_ver", requestInfoText("CFBundleVersion")},
        {"module", ""},
        {"model", ""},
    };
}

NetRequest::ReplySource& replySource()
{
    // Empty until setReplySource installs one; urlStr checks it on every request.
    static NetRequest::ReplySource source;
    return source;
}

// The reply the source gives, as the HTTP client would have delivered it.
pf::HttpResult answerInPlace(const std::string& action, const std::map<std::string, std::string>& parameters)
{
    pf::HttpResult result;
    result.status = 200;
    // Built as the GET address would be, so the result has the same shape as one from the HTTP
    // client.
    result.url = ApiUrl::baseUrlStr() + "?" + pf::http::queryString(parameters);
    result.contentType = "text/html";
    result.headers = {{"Content-Type", "text/html"}};
    std::string body = replySource()(action, parameters);
    // A body above kMaxJsonReplyBytes fails as TooLarge and is neither parsed nor kept in
    // result.body.
    if (body.size() > pf::http::kMaxJsonReplyBytes) {
        result.errorCode = pf::http::error::TooLarge;
        result.errorMessage = "The reply is larger than any reply of ours.";
        return result;
    }
    // A body that does not parse leaves json empty, which urlStr's check treats as a failure.
    result.json = pf::json::parse(body);
    if (!result.json) {
        result.errorCode = pf::http::error::BadJson;
        result.errorMessage = "The reply is not JSON.";
    }
    result.body = std::move(body);
    return result;
}

}  // namespace

std::string NetRequest::deviceIdentifierText()
{
    const auto mac = pf::DeviceId::macAddress();
    // With a readable hardware address the identifier is that address's MD5; without one it is the
    // identifier generated and kept for this installation.
    const std::string global = mac ? pf::Crypto::md5Hex(*mac) : generatedIdentifier();
    return "Unique GLOBAL Device Identifier:\n" + global;
}

std::map<std::string, std::string> NetRequest::parametersFor(const std::string& action, const pf::Json& parameters)
{
    // Common parameters come first; the session and device ids, then the caller's own keys,
    // overwrite entries of the same name.
    std::map<std::string, std::string> all = {
        {"s_ulm_ver", requestInfoText("app_ver")},
        {"s_net_status", "wifi"},
        {"s_ulm_kind", requestInfoText("app_kind")},
        {"action", action},
        {"secret_key", requestInfoText("secret_key")},
    };
    // An empty store sends an empty session and the device id "0".
    SQLDataBase store;
    // Read anew for each request, so a session stored by a renewal is sent with the next call.
    all["s_id"] = store.queryWithCondition("session_id").value_or("");
    const std::string udid = VelmoUtil::getUdidStr();
    all["s_udid"] = udid;
    all["phone_uid"] = udid;
    // A non-object such as null adds nothing; each value is sent as its described text.
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items())
            all[key] = pf::json::describe(value);
    }
    return all;
}

void NetRequest::setReplySource(ReplySource source)
{
    replySource() = std::move(source);
}

void NetRequest::urlStr(const std::string& action, const pf::Json& parameters, Success success, Failure failure)
{
    auto done = [action, success = std::move(success), failure = std::move(failure)](const pf::HttpResult& result) {
        // A reply without parsed JSON counts as BadJson even when the transport itself succeeded.
        if (!result.ok() || !result.json) {
            pf::Log::warning("request %s failed: %d %s", action.c_str(), result.errorCode,
                             result.errorMessage.c_str());
            if (failure)
                failure(result, NetError{result.ok() ? pf::http::error::BadJson : result.errorCode,
                                         result.errorMessage});
            return;
        }
        const pf::Json& reply = *result.json;
        // Example: {"ret":0,"msg":"session_error"} starts a renewal; with a stored device id only
        // a new session is asked for, and without one the device registers first.
        if (pf::json::intValue(reply, "ret") < 1 && pf::json::text(reply, "msg") == "session_error") {
            // The renewal runs on its own; the failed request is not repeated, and its
            // caller still hears the "session_error".
            if (VelmoUtil::hasUdid())
                requestUdidSession();
            else
                requestUdidInfo();
        }
        // Success also runs for refusals, so the caller reads "ret" itself.
        if (success)
            success(result, reply);
    };
    if (replySource()) {
        // The reply is computed now but delivered later from the main run loop, so done never runs
        // inside urlStr.
        pf::RunLoop::main().post([result = answerInPlace(action, parametersFor(action, parameters)),
                                  done = std::move(done)] { done(result); });
        return;
    }
    pf::HttpOptions options;
    options.timeout = kTimeout;
    options.acceptableContentTypes = {"text/html"};
    options.parseJson = true;
    // The parameters are built as the request is sent, from the store as it is at that moment.
    pf::HttpClient::shared().get(ApiUrl::baseUrlStr(), parametersFor(action, parameters), options, std::move(done));
}

void NetRequest::urlStr(const std::string& action, const pf::Json& parameters, PassBlock passBlock)
{
    // Without a callback the request is still sent, and no one hears its result.
    if (!passBlock) {
        urlStr(action, parameters, Success(), Failure());
        return;
    }
    // Shared so that both the success and the failure lambda can hold the one callback.
    auto shared = std::make_shared<PassBlock>(std::move(passBlock));
    urlStr(
        action, parameters, [shared](const pf::HttpResult&, const pf::Json& reply) { (*shared)(reply); },
        [shared](const pf::HttpResult&, const NetError&) { (*shared)(pf::Json::object()); });
}

void NetRequest::requestUdidInfo()
{
    requestUdidInfoCompletion(Completion());
}

void NetRequest::requestUdidInfoCompletion(Completion completion)
{
    // Already registered: finished at once when a session is stored too; otherwise only the
    // session is asked for.
    if (VelmoUtil::hasUdid()) {
        if (VelmoUtil::hasSessionId())
            report(completion, true);
        else
            requestUdidSessionCompletion(std::move(completion));
        return;
    }
    auto done = std::make_shared<Completion>(std::move(completion));
    urlStr(
        ApiUrl::getUdidInfoStr(), registrationParameters(),
        [done](const pf::HttpResult&, const pf::Json& reply) {
            // A refusal counts as success when a device id has been stored meanwhile; the store is
            // left as it is.
            if (pf::json::intValue(reply, "ret") != 0 && VelmoUtil::hasUdid()) {
                report(*done, true);  // another registration got there first
                return;
            }
            // Otherwise a refusal, or a reply without a device id, ends here with false.
            if (!storeRegistration(reply)) {
                report(*done, false);
                return;
            }
            // The new device id gets its session next, and that request decides the final result.
            requestUdidSessionCompletion(*done);
        },
        [done](const pf::HttpResult&, const NetError&) { report(*done, false); });
}

void NetRequest::requestUdidSession()
{
    requestUdidSessionCompletion(Completion());
}

void NetRequest::requestUdidSessionCompletion(Completion completion)
{
    if (!VelmoUtil::hasUdid()) {
        report(completion, false);
        return;
    }
    auto done = std::make_shared<Completion>(std::move(completion));
    // The identity the session is asked for. A log-in, a log-out or a new registration may
    // replace the store while the answer is on its way; a session stored then would make the
    // server take the new identity for the old one (a signed-in user for the bare device).
    const AskedFor asked;
    // Taken before sending, so a proof that changed while the request was out can be detected.
    const std::string safeMd5 = VelmoUtil::getSafeMd5Str();
    urlStr(
        ApiUrl::getUdidSessionStr(), {{"udid", asked.uid()}, {"safe_md5", safeMd5}},
        [done, asked, safeMd5](const pf::HttpResult&, const pf::Json& reply) {
            // The answer is dropped, and the result says whether the store as it is now has both a
            // device id and a session.
            if (!asked.stillFor() || VelmoUtil::getSafeMd5Str() != safeMd5) {
                report(*done, VelmoUtil::hasUdid() && VelmoUtil::hasSessionId());  // the store moved on
                return;
            }
            report(*done, storeSession(reply));
        },
        [done](const pf::HttpResult&, const NetError&) { report(*done, false); });
}

bool NetRequest::storeRegistration(const pf::Json& reply)
{
    // A refusal stores nothing.
    if (pf::json::intValue(reply, "ret") == 0)
        return false;
    const auto udid = identifier(reply, "udid");
    if (!udid) {
        pf::Log::warning("device registration answered without a device id");
        return false;
    }
    // The whole reply is saved, with phone_uid set to the udid's text.
    pf::Json stored = reply;
    stored["phone_uid"] = *udid;
    // A failed write is logged and returns false, so no session is asked for.
    if (!SQLDataBase().save(stored)) {
        pf::Log::error("device registration could not be stored");
        return false;
    }
    return true;
}

bool NetRequest::storeSession(const pf::Json& reply)
{
    if (pf::json::intValue(reply, "ret") == 0)
        return false;
    const auto session = identifier(reply, "session_id");
    if (!session) {
        pf::Log::warning("session request answered without a session id");
        return false;
    }
    // The result is whatever the store's update reports.
    return SQLDataBase().updateValue(*session, "session_id");
}
