#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/services/ServiceRecorder.h"

namespace pf {

struct HttpResult;

// The application store's public version lookup: a form POST of the store id to "lookup" on the
// store's web host, answered with JSON labelled "text/javascript". The host is a setting (the
// property list, a program option, a test's fixture server) and ends with "/".
class StoreVersionLookup {
public:
    struct Result {
        std::optional<Json> reply;  // the parsed reply on success
        std::string error;          // on failure
        // What the store answered, as far as it got; none when no answer came at all.
        std::optional<std::string> responseText;
    };
    using Completion = std::function<void(const Result&)>;

    static StoreVersionLookup& shared();

    void setBaseUrl(const std::string& url) { baseUrl_ = url; }
    const std::string& baseUrl() const { return baseUrl_; }

    void lookup(const std::string& appId, Completion completion);
    // What a lookup makes of the store's answer.
    static Result resultOf(const HttpResult& answer);

    ServiceRecorder& recorder() { return recorder_; }

private:
    StoreVersionLookup() : recorder_("store-lookup") {}
    std::string baseUrl_;
    ServiceRecorder recorder_;
};

}  // namespace pf
