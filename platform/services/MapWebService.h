#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/services/ServiceRecorder.h"

namespace pf {

// Client of the public map web service: coordinate conversion and reverse geocoding (and, for
// the place picker, place search). The service's address is a setting (the property list, a
// program option, a test's fixture server); paths are appended to it as they stand, so the
// address ends with "/".
//
// Each call is a GET with its parameters in the query and no time-out of its own; the reply
// is parsed as JSON whatever its content type. The completion runs on the main loop with the
// parsed reply, or with nullopt and the error text.
class MapWebService {
public:
    using Completion = std::function<void(const std::optional<Json>& reply, const std::string& error)>;

    static MapWebService& shared();

    void setBaseUrl(const std::string& url) { baseUrl_ = url; }
    const std::string& baseUrl() const { return baseUrl_; }

    // "ag/coord/convert" with from, to, x and y.
    void convertCoordinate(const std::string& from, const std::string& to, const std::string& x,
                           const std::string& y, Completion completion);
    // "geocoder" with key, output "json" and location ("lat,lng").
    void reverseGeocode(const std::string& key, const std::string& location, Completion completion);
    // Any path of the service, for callers with requests of their own.
    void get(const std::string& path, const std::map<std::string, std::string>& params, Completion completion);

    ServiceRecorder& recorder() { return recorder_; }

    // Answers every call in place of the service, for programs that run without a network (the
    // fuzz targets): the body of the reply to `path` with `params`, delivered on the run loop
    // as the service's would be. Empty: the service again.
    using ReplySource = std::function<std::string(const std::string& path, const std::map<std::string, std::string>& params)>;
    void setReplySource(ReplySource source) { replySource_ = std::move(source); }

private:
    MapWebService() : recorder_("map-service") {}
    std::string baseUrl_;
    ServiceRecorder recorder_;
    ReplySource replySource_;
};

}  // namespace pf
