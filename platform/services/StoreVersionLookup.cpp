/*
 * Posts the store id as a form to the configured base address plus "lookup", accepts a JSON reply
 * labelled text/javascript, and turns the HTTP answer into a Result for the caller's completion.
 * The shared instance registers a process reset that clears the base address.
 */
#include "platform/services/StoreVersionLookup.h"
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/Http.h"

namespace pf {

StoreVersionLookup& StoreVersionLookup::shared()
{
    static StoreVersionLookup lookup;
    static const bool resets = [] {
        pf::ProcessState::onReset("StoreVersionLookup.baseUrl", [] { lookup.setBaseUrl({}); });
        return true;
    }();
    (void)resets;
    return lookup;
}

void StoreVersionLookup::lookup(const std::string& appId, Completion completion)
{
    recorder_.record({{"call", "lookup"}, {"id", appId}});
    HttpOptions options;
    options.timeout = http::kDefaultTimeout;
    options.parseJson = true;
    options.acceptableContentTypes = {"text/javascript"};
    HttpClient::shared().postForm(baseUrl_ + "lookup", {{"id", appId}}, options,
                                  [completion = std::move(completion)](const HttpResult& r) {
                                      if (completion)
                                          completion(resultOf(r));
                                  });
}

StoreVersionLookup::Result StoreVersionLookup::resultOf(const HttpResult& answer)
{
    Result result;
    // Any nonzero status, error or not, keeps the body. A zero status leaves responseText unset.
    if (answer.status != 0)
        result.responseText = answer.body;
    // Success needs both an ok status and parsed JSON. Otherwise the error is the client's
    // message, or "lookup failed" when the client gave none.
    if (answer.ok() && answer.json)
        result.reply = answer.json;
    else
        result.error = answer.errorMessage.empty() ? "lookup failed" : answer.errorMessage;
    return result;
}

}  // namespace pf
