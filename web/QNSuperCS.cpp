#include "web/QNSuperCS.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "core/QNAppSetting.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"

namespace {

std::string appKind()
{
    return pf::Bundle::main().string("app_kind").value_or("");
}

// "prevalue" and "nextvalue" are texts holding a JSON object; anything else counts as absent.
const pf::Json* source(const pf::Json& reply, const char* key)
{
    const pf::Json* value = pf::json::find(reply, key);
    return value && value->is_string() ? value : nullptr;
}

std::optional<std::string> urlOf(const pf::Json* source)
{
    if (!source)
        return std::nullopt;
    auto parsed = pf::json::parse(source->get<std::string>());
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const pf::Json* url = pf::json::find(*parsed, "url");
    return url ? pf::json::scalarText(*url) : std::nullopt;
}

}  // namespace

pf::Json QNSuperCS::parameterWithcs(const std::string& cs, const std::string& uid, const std::string& sid,
                                    const std::string& gps)
{
    return pf::Json{{"cs", cs}, {"uid", uid}, {"s_id", sid}, {"gps", gps}};
}

std::string QNSuperCS::gpsText()
{
    const auto& setting = QNAppSetting::standardSetting();
    return pf::Json{{"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}}.dump();
}

bool QNSuperCS::stringContainsString(const std::string& text, const std::string& character)
{
    return character.size() == 1 && text.find(character[0]) != std::string::npos;
}

std::optional<std::string> QNSuperCS::getTokenSuperCS(const std::optional<std::string>& urlStr, const std::string& uid,
                                                      const std::string& kind, const pf::Json& reply)
{
    // Only a reply without a target has none: an empty address is the one the reply gave.
    if (!urlStr)
        return std::nullopt;
    std::string joiner = stringContainsString(*urlStr, "?") ? "&" : "?";
    std::string query = *urlStr + joiner + "kt_uid=" + pf::http::percentEncode(uid) +
                        "&kt_app_kind=" + pf::http::percentEncode(kind);
    // A token present and not null goes on, else the message: each written as a format writes a
    // value (a number as its digits, a null message "<null>", a missing one "(null)"), so the
    // texts "null" and "<null>" are tokens like any other. The values go on an address, so a
    // token holding "&", "+" or "#" must reach the page whole.
    const pf::Json* token = pf::json::find(reply, "kt_token");
    if (token && !token->is_null())
        return query + "&kt_token=" + pf::http::percentEncode(pf::json::describe(*token));
    return query + "&kt_token_msg=" + pf::http::percentEncode(pf::json::describe(reply, "kt_token_msg"));
}

std::map<std::string, std::string> QNSuperCS::requestFields(const pf::Json& parameters)
{
    std::map<std::string, std::string> fields;
    for (const char* key : {"uid", "s_id", "gps"})
        fields[key] = pf::json::text(parameters, key).value_or("");
    fields["app_kind"] = appKind();
    fields["secret_key"] = pf::Bundle::main().string("secret_key").value_or("");
    fields["csret"] = "json";
    return fields;
}

void QNSuperCS::netRequestSuperCS(const std::string& urlStr, const std::map<std::string, std::string>& fields,
                                  std::function<void(std::optional<pf::Json>)> passBlock)
{
    pf::HttpOptions options;
    options.timeout = pf::http::kDefaultTimeout;
    options.acceptableContentTypes = {"application/json"};
    options.parseJson = true;
    pf::HttpClient::shared().postForm(urlStr, fields, options, [passBlock](const pf::HttpResult& result) {
        if (!result.ok() || !result.json) {
            pf::Log::warning("我想知道的%s", result.errorMessage.c_str());
            // The reply's text as a format writes it: "(null)" when no reply came at all.
            const std::string replyText = result.status != 0 ? maskedReplyText(result.body) : "(null)";
            pf::Log::warning("operation: %s", replyText.c_str());
            passBlock(std::nullopt);
            return;
        }
        if (pf::json::intValue(*result.json, "ret") == 0) {
            passBlock(std::nullopt);
            return;
        }
        passBlock(*result.json);
    });
}

std::string QNSuperCS::maskedReplyText(const std::string& text)
{
    static constexpr std::string_view kSecretNames[] = {"kt_token", "token",    "s_id",
                                                        "secret_key", "safe_md5", "password"};
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto skipBlanks = [&text](std::size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        return at;
    };
    // Where the value of a secret named at `at` begins ("name": or name=), or npos.
    auto secretValueAt = [&](std::size_t at) -> std::size_t {
        if (at > 0 && wordChar(text[at - 1]))
            return std::string::npos;
        for (std::string_view name : kSecretNames) {
            if (text.compare(at, name.size(), name) != 0)
                continue;
            std::size_t j = at + name.size();
            if (j < text.size() && (text[j] == '"' || text[j] == '\''))
                ++j;
            j = skipBlanks(j);
            if (j < text.size() && (text[j] == ':' || text[j] == '='))
                return skipBlanks(j + 1);
        }
        return std::string::npos;
    };
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t value = secretValueAt(i);
        if (value == std::string::npos) {
            out += text[i++];
            continue;
        }
        out.append(text, i, value - i);
        std::size_t end = value;
        if (value < text.size() && (text[value] == '"' || text[value] == '\'')) {
            // A quoted value runs to its closing quote (an escaped one does not close it).
            const char quote = text[value];
            end = value + 1;
            while (end < text.size() && text[end] != quote)
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            out += quote;
            out += "<secret>";
            if (end > value + 1 && text[end - 1] == quote)
                out += quote;
        } else {
            while (end < text.size() && std::string_view("&,;}]\"'< \t\r\n").find(text[end]) == std::string_view::npos)
                ++end;
            if (end > value)
                out += "<secret>";
        }
        i = end;
    }
    return out;
}

pf::Json QNSuperCS::tokenResult(const pf::Json& reply, const std::string& uid)
{
    std::string name = pf::json::text(reply, "link_name").value_or("");
    std::string preview = pf::json::text(reply, "preview").value_or("");
    const pf::Json* from = nullptr;
    if (preview == "img")
        from = source(reply, "nextvalue");
    else if (preview == "html")
        from = source(reply, "prevalue");
    std::string cs = getTokenSuperCS(urlOf(from), uid, appKind(), reply).value_or("");
    return pf::Json{{"cs", cs}, {"linkName", name}};
}

QNSuperCS::Resolution QNSuperCS::cardResolution(const pf::Json& reply, const std::string& uid, double screenWidth)
{
    Resolution r;
    r.name = pf::json::text(reply, "link_name").value_or("");
    std::string preview = pf::json::text(reply, "preview").value_or("");
    const pf::Json* from = nullptr;
    if (preview == "img") {
        if (const pf::Json* pre = source(reply, "prevalue")) {
            double w = 300, h = 300;
            auto parsed = pf::json::parse(pre->get<std::string>());
            if (parsed && parsed->is_object()) {
                if (const pf::Json* id = pf::json::find(*parsed, "img_id"))
                    r.imageId = pf::json::scalarText(*id).value_or("");
                w = pf::json::doubleValue(*parsed, "w");
                h = pf::json::doubleValue(*parsed, "h");
                // Only a width of 0 (or none) gives no height at all: such a preview is a square.
                if (w == 0)
                    w = h = 300;
            }
            r.preview = Resolution::Image;
            // In this order: the ratio taken first lands a hair off for sizes such as 3 by 7.
            // A size too large to multiply out is drawn square.
            double height = h * screenWidth / w;
            r.size = {screenWidth, std::isfinite(height) ? height : screenWidth};
        }
        from = source(reply, "nextvalue");
    } else if (preview == "html") {
        r.preview = Resolution::Html;
        r.size = {screenWidth, 40};
        from = source(reply, "prevalue");
        r.htmlUrl = urlOf(from).value_or("");
    }
    r.urlStr = getTokenSuperCS(urlOf(from), uid, appKind(), reply).value_or("");
    return r;
}

std::string QNSuperCS::resultLogText(const Resolution& r)
{
    static constexpr const char* kPreviewNames[] = {"none", "img", "html"};
    pf::Json resolver{{"name", r.name},
                      {"urlStr", r.urlStr},
                      {"view", kPreviewNames[r.preview]},
                      {"size", pf::Json{{"width", r.size.width}, {"height", r.size.height}}}};
    if (r.preview == Resolution::Image)
        resolver["imageId"] = r.imageId;
    if (r.preview == Resolution::Html)
        resolver["htmlUrl"] = r.htmlUrl;
    // A reply's text may hold anything: a broken UTF-8 sequence is replaced, not thrown over.
    return maskedReplyText(pf::Json{{"cs", resolver}}.dump(-1, ' ', false, pf::Json::error_handler_t::replace));
}

void QNSuperCS::startRequestSuperCS(const pf::Json& parameters, std::function<void(std::optional<pf::Json>)> haveTokenBlock)
{
    std::string uid = pf::json::text(parameters, "uid").value_or("");
    netRequestSuperCS(pf::json::text(parameters, "cs").value_or(""), requestFields(parameters),
                      [uid, haveTokenBlock](std::optional<pf::Json> reply) {
                          haveTokenBlock(reply ? std::optional(tokenResult(*reply, uid)) : std::nullopt);
                      });
}

void QNSuperCS::startCardRequest(const pf::Json& parameters, std::function<void(std::optional<Resolution>)> passBlock)
{
    std::string uid = pf::json::text(parameters, "uid").value_or("");
    netRequestSuperCS(pf::json::text(parameters, "cs").value_or(""), requestFields(parameters),
                      [uid, passBlock](std::optional<pf::Json> reply) {
                          passBlock(reply ? std::optional(cardResolution(*reply, uid, pf::kScreenWidth))
                                          : std::nullopt);
                      });
}
