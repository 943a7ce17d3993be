#include "platform/foundation/Http.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace pf {

namespace http {

std::string percentEncode(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text)
{
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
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
            out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace http

std::string HttpResult::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size()
            && std::equal(key.begin(), key.end(), name.begin(),
                          [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
            return value;
    }
    return {};
}

// Skeleton: every request fails at once with "not connected" until the transfer engine lands.
struct HttpTask::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    HttpCompletion completion;
};

HttpTask::HttpTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

void HttpTask::cancel()
{
    state_->cancelled = true;
    state_->completion = nullptr;
}

bool HttpTask::isCancelled() const { return state_->cancelled; }
bool HttpTask::isFinished() const { return state_->finished || state_->cancelled; }

struct HttpClient::Impl {
    HttpTaskPtr start(HttpCompletion completion)
    {
        auto state = std::make_shared<HttpTask::State>();
        state->completion = std::move(completion);
        RunLoop::main().post([state] {
            if (state->cancelled)
                return;
            state->finished = true;
            HttpResult result;
            result.errorCode = http::error::NotConnected;
            result.errorMessage = "not implemented yet";
            if (auto done = std::move(state->completion))
                done(result);
        });
        return std::make_shared<HttpTask>(state);
    }
};

HttpClient& HttpClient::shared()
{
    RunLoop::main();
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpTaskPtr HttpClient::get(const std::string&, const std::map<std::string, std::string>&, const HttpOptions&,
                            HttpCompletion completion)
{
    return impl_->start(std::move(completion));
}

HttpTaskPtr HttpClient::getData(const std::string&, const HttpOptions&, HttpProgress, HttpCompletion completion)
{
    return impl_->start(std::move(completion));
}

HttpTaskPtr HttpClient::postForm(const std::string&, const std::map<std::string, std::string>&, const HttpOptions&,
                                 HttpCompletion completion)
{
    return impl_->start(std::move(completion));
}

HttpTaskPtr HttpClient::postMultipart(const std::string&, const HttpFields&, const std::vector<HttpFilePart>&,
                                      const HttpOptions&, HttpProgress, HttpCompletion completion)
{
    return impl_->start(std::move(completion));
}

HttpTaskPtr HttpClient::download(const std::string&, const std::string&, const HttpOptions&, HttpProgress,
                                 HttpCompletion completion)
{
    return impl_->start(std::move(completion));
}

std::size_t HttpClient::activeCount() const { return 0; }
void HttpClient::cancelAll() {}

}  // namespace pf
