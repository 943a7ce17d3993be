#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// A page's call to the client: an address of the scheme "udv" as the web view reports it
// (still escaped), and the reply scripts that answer it through the page's `kt` object.
struct QNPageCall {
    enum Method {
        GetLocation,
        PreviewImage,
        ChoseImageMany,
        ChoseImageOne,
        GetLogin,
        GetAppSettings,
        UploadImage,
        Ajax,
        KtApi,
        ShareToWechatMoments,
        ScanQRCode,
    };
    explicit QNPageCall(Method method) : method(method) {}

    Method method;
    // previewImage, ajax, ktApi, shareToWechatMoments: the JSON object argument.
    pf::Json argument = pf::Json::object();
    // uploadImage: the flag and the handed-out file address ("file://...").
    bool uploadShowsProgress = false;
    std::string uploadFile;
    // scanQRCode: the mode and the suffix (absent when the address has no such part).
    std::optional<std::string> scanMode;
    std::optional<std::string> scanSuffix;

    // The method the address names, with its argument; none when it names none or its
    // argument is missing or not what the method takes.
    static std::optional<QNPageCall> parse(const std::string& urlStr);

    // The object argument of a method: the unescaped address from one character (UTF-16 unit)
    // past the prefix to one before its end, parsed as JSON; none unless it is an object.
    static std::optional<pf::Json> objectArgument(const std::string& urlStr, const std::string& prefix);

    // "javascript:kt.success(<name>,<result>);" with the name written as a string literal the
    // page reads back as it was (quotes, line breaks, U+2028/9 escaped).
    static std::string successScript(const std::string& name, const pf::Json& result);
    static std::string failScript(const std::string& name);
    // A JSON string literal that is also safe inside a script.
    static std::string scriptString(const std::string& text);
    // The result object as the page reads it (pretty-printed JSON).
    static std::string resultText(const pf::Json& result);
};
