/*
 * Sends GET requests to the map service, records each one and gives the completion either the
 * parsed JSON reply or an error text. When a reply source is set, it supplies the body, which is
 * parsed here and posted to the main run loop. Otherwise the request goes to HttpClient at
 * baseUrl_ plus the path, with JSON parsing turned on.
 */
#include "platform/services/MapWebService.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

MapWebService& MapWebService::shared()
{
    static MapWebService service;
    static const bool resets = [] {
        // A reset empties only the base address. The reply source and the record stay as they are.
        pf::ProcessState::onReset("MapWebService.baseUrl", [] { service.setBaseUrl({}); });
        return true;
    }();
    (void)resets;
    return service;
}

void MapWebService::get(const std::string& path, const std::map<std::string, std::string>& params,
                        Completion completion)
{
    // The service's keys ("key" of the geocoder, "ak" of the place search) are the build's
    // secrets: the recorder masks them in its file.
    recorder_.record(Json{{"call", "get"}, {"path", path}, {"params", params}});

    auto done = [completion = std::move(completion)](const HttpResult& result) {
        if (!completion)
            return;
        // A reply counts only when the request succeeded and the body parsed. A failure without
        // its own message still gets a text, so the error is never empty when the reply is
        // nullopt.
        if (result.ok() && result.json)
            completion(result.json, {});
        else
            completion(std::nullopt, result.errorMessage.empty() ? "map service request failed" : result.errorMessage);
    };
    if (replySource_) {
        HttpResult result;
        result.status = 200;
        result.body = replySource_(path, params);
        result.json = json::parse(result.body);
        if (!result.json) {
            result.errorCode = http::error::BadJson;
            result.errorMessage = "The reply is not JSON.";
        }
        // Posting rather than calling done directly keeps the completion off the caller's stack,
        // just as a network reply would be.
        RunLoop::main().post([result = std::move(result), done = std::move(done)] { done(result); });
        return;
    }
    HttpOptions options;
    options.timeout = http::kDefaultTimeout;
    options.parseJson = true;
    HttpClient::shared().get(baseUrl_ + path, params, options, std::move(done));
}

void MapWebService::convertCoordinate(const std::string& from, const std::string& to, const std::string& x,
                                      const std::string& y, Completion completion)
{
    get("ag/coord/convert", {{"from", from}, {"to", to}, {"x", x}, {"y", y}}, std::move(completion));
}

void MapWebService::reverseGeocode(const std::string& key, const std::string& location, Completion completion)
{
    get("geocoder", {{"key", key}, {"output", "json"}, {"location", location}}, std::move(completion));
}

}  // namespace pf
