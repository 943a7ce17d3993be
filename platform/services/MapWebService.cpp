#include "platform/services/MapWebService.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/Http.h"

namespace pf {

MapWebService& MapWebService::shared()
{
    static MapWebService service;
    static const bool resets = [] {
        pf::ProcessState::onReset("MapWebService.baseUrl", [] { service.setBaseUrl({}); });
        return true;
    }();
    (void)resets;
    return service;
}

void MapWebService::get(const std::string& path, const std::map<std::string, std::string>& params,
                        Completion completion)
{
    Json asked{{"call", "get"}, {"path", path}, {"params", params}};
    Json onDisk = asked;
    // The service key is the build's secret.
    if (params.count("key"))
        onDisk["params"]["key"] = ServiceRecorder::mask(params.at("key"));
    recorder_.recordMasked(std::move(asked), std::move(onDisk));

    HttpOptions options;
    options.parseJson = true;
    HttpClient::shared().get(baseUrl_ + path, params, options,
                             [completion = std::move(completion)](const HttpResult& result) {
                                 if (!completion)
                                     return;
                                 if (result.ok() && result.json)
                                     completion(result.json, {});
                                 else
                                     completion(std::nullopt, result.errorMessage.empty()
                                                                  ? "map service request failed"
                                                                  : result.errorMessage);
                             });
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
