/*
 * Turns a "udv" address into a QNPageCall and builds the scripts that answer it through the page's
 * `kt`. parse tests fixed prefixes one after another, so the first match decides the method.
 * Methods with an object argument take it from between the prefix and the address's last character
 * through objectArgument. The reply builders pass every value through dumpSafely, so a name or
 * result lands in the script as a JSON literal with U+2028/9 escaped.
 */
#include "web/QNPageCall.h"

#include "platform/foundation/Strings.h"
#include "platform/text/Utf16.h"

namespace {

// Escapes the two line separators JSON allows inside strings but scripts do not.
std::string scriptSafe(std::string text)
{
    text = pf::replaceAll(text, "\u2028", "\\u2028");
    return pf::replaceAll(text, "\u2029", "\\u2029");
}

std::string dumpSafely(const pf::Json& value, int indent)
{
    // Texts that are not valid UTF-8 are written with replacement characters, never thrown on.
    return scriptSafe(value.dump(indent, ' ', false, pf::Json::error_handler_t::replace));
}

}  // namespace

std::optional<pf::Json> QNPageCall::objectArgument(const std::string& urlStr, const std::string& prefix)
{
    // The argument is read from the unescaped text; an address that does not unescape has no
    // argument.
    auto unescaped = pf::percentUnescape(urlStr);
    if (!unescaped)
        return std::nullopt;
    // Counted in UTF-16 units, as every text of the client: the characters around the argument
    // may be any, a full-width bracket as well as "(".
    const std::size_t length = pf::utf16::length(*unescaped);
    if (length < prefix.size() + 2)
        return std::nullopt;
    auto json = pf::json::parse(pf::utf16::substring(*unescaped, {prefix.size() + 1, length - prefix.size() - 2}));
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

std::optional<QNPageCall> QNPageCall::parse(const std::string& urlStr)
{
    auto withObject = [&](Method method, const char* prefix) -> std::optional<QNPageCall> {
        auto argument = objectArgument(urlStr, prefix);
        if (!argument)
            return std::nullopt;
        QNPageCall call{method};
        call.argument = std::move(*argument);
        return call;
    };
    if (urlStr.starts_with("udv://dv.getLocation"))
        return QNPageCall{GetLocation};
    if (urlStr.starts_with("udv://dv.previewImage"))
        return withObject(PreviewImage, "udv://dv.previewImage");
    // The digit after "&&" picks many (0) or one (1); any other digit matches no method.
    if (urlStr.starts_with("udv://dv.choseImage&&0"))
        return QNPageCall{ChoseImageMany};
    if (urlStr.starts_with("udv://dv.choseImage&&1"))
        return QNPageCall{ChoseImageOne};
    // A register call is answered as a login call.
    if (urlStr.starts_with("udv://dv.getLogin") || urlStr.starts_with("udv://dv.register"))
        return QNPageCall{GetLogin};
    if (urlStr.starts_with("udv://dv.getAppSettings"))
        return QNPageCall{GetAppSettings};
    if (urlStr.starts_with("udv://dv.uploadImage")) {
        auto parts = pf::split(urlStr, "&&");
        if (parts.size() != 3 || parts[2].size() <= 7)
            return std::nullopt;
        QNPageCall call{UploadImage};
        // Only the text "1" turns progress on.
        call.uploadShowsProgress = parts[1] == "1";
        call.uploadFile = parts[2];
        return call;
    }
    // A request's members may be missing, but not null.
    auto withMembers = [&](Method method, const char* prefix, std::initializer_list<const char*> keys) {
        // A call whose argument failed to parse stays absent; only a parsed one is checked for
        // null members.
        auto call = withObject(method, prefix);
        for (const char* key : keys)
            if (call && pf::json::isNull(call->argument, key))
                return std::optional<QNPageCall>();
        return call;
    };
    if (urlStr.starts_with("udv://dv.ajax"))
        return withMembers(Ajax, "udv://dv.ajax", {"url", "value", "host"});
    if (urlStr.starts_with("udv://dv.ktApi"))
        return withMembers(KtApi, "udv://dv.ktApi", {"action", "value", "host"});
    if (urlStr.starts_with("udv://dv.shareToWechatMoments"))
        return withObject(ShareToWechatMoments, "udv://dv.shareToWechatMoments");
    if (urlStr.starts_with("udv://dv.scanQRCode")) {
        // The mode and suffix are the second and third "?" parts; any further parts are dropped.
        auto parts = pf::split(urlStr, "?");
        QNPageCall call{ScanQRCode};
        if (parts.size() > 1)
            call.scanMode = parts[1];
        if (parts.size() > 2)
            call.scanSuffix = parts[2];
        return call;
    }
    // An unknown method is no call.
    return std::nullopt;
}

std::string QNPageCall::scriptString(const std::string& text)
{
    return dumpSafely(pf::Json(text), -1);
}

std::string QNPageCall::resultText(const pf::Json& result)
{
    return dumpSafely(result, 4);
}

std::string QNPageCall::successScript(const std::string& name, const pf::Json& result)
{
    // The result goes in pretty-printed with an indent of 4.
    return "javascript:kt.success(" + scriptString(name) + "," + resultText(result) + ");";
}

std::string QNPageCall::failScript(const std::string& name)
{
    // The failure reply passes the name and an empty second argument.
    return "javascript:kt.fail(" + scriptString(name) + ",);";
}
