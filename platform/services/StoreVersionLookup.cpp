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
    options.parseJson = true;
    options.acceptableContentTypes = {"text/javascript"};
    HttpClient::shared().postForm(baseUrl_ + "lookup", {{"id", appId}}, options,
                                  [completion = std::move(completion)](const HttpResult& r) {
                                      if (!completion)
                                          return;
                                      Result result;
                                      result.responseText = r.body;
                                      if (r.ok() && r.json)
                                          result.reply = r.json;
                                      else
                                          result.error = r.errorMessage.empty() ? "lookup failed" : r.errorMessage;
                                      completion(result);
                                  });
}

}  // namespace pf
