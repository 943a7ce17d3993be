/*
 * Posts a picture or a voice clip as one multipart part and turns the JSON reply into a markup
 * tag. upload sets the request options and hands the result to answered, which logs it and calls
 * the completion with a tag, an error, or neither. imageTag and audioTag build a tag only when the
 * reply carries the id. fail reports a local failure on the main loop's next turn, so the
 * completion does not run inside the caller's own call.
 */
#include "core/UploadImage.h"

#include "core/ApiUrl.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace {

// Whether the reply holds a value under `key`: present and not null.
bool given(const pf::Json& reply, const char* key)
{
    const pf::Json* value = pf::json::find(reply, key);
    return value && !value->is_null();
}

}  // namespace

void UploadImage::fail(Completed completed, NetError error)
{
    // The one failure line serves pictures and voice clips alike.
    pf::Log::warning("upload-img  Error: %d %s", error.code, error.message.c_str());
    // Dispatching keeps the completion off the caller's stack, so it arrives later, as a network
    // answer would.
    pf::dispatchAsync([completed = std::move(completed), error = std::move(error)] {
        if (completed)
            completed(std::nullopt, error);
    });
}

void UploadImage::upload(const std::string& url, pf::HttpFilePart part, const char* logName, MakeTag makeTag,
                         pf::HttpProgress progress, Completed completed, double timeout)
{
    pf::HttpOptions options;
    options.timeout = timeout;
    // Accepts text/html replies while still parsing the body as JSON.
    options.acceptableContentTypes = {"text/html"};
    options.parseJson = true;
    pf::HttpClient::shared().postMultipart(
        url, {}, {std::move(part)}, options, std::move(progress),
        [logName, makeTag = std::move(makeTag), completed = std::move(completed)](const pf::HttpResult& result) {
            answered(result, logName, makeTag, completed);
        });
}

void UploadImage::answered(const pf::HttpResult& result, const char* logName, const MakeTag& makeTag,
                           const Completed& completed)
{
    // A transfer that succeeded but gave no JSON reports BadJson with the transfer's message; any
    // other failure reports the transfer's own code.
    if (!result.ok() || !result.json) {
        pf::Log::warning("upload-img  Error: %d %s", result.errorCode, result.errorMessage.c_str());
        if (completed)
            completed(std::nullopt, NetError{result.ok() ? pf::http::error::BadJson : result.errorCode, result.errorMessage});
        return;
    }
    const pf::Json& reply = *result.json;
    std::optional<std::string> tag;
    // A ret of 0, or no tag builder, leaves both the tag and the error empty; this is the refused
    // case.
    if (pf::json::intValue(reply, "ret") != 0 && makeTag)
        tag = makeTag(reply);
    // The reply holds the outcome and the stored id, nothing secret: uploads carry no session,
    // and the key travels only in the address.
    pf::Log::info("%s  Success: %s", logName, pf::json::describe(reply).c_str());
    if (completed)
        completed(tag, std::nullopt);
}

std::optional<std::string> UploadImage::imageTag(const pf::Json& reply)
{
    // An answer without the picture's id would make a tag pointing nowhere; an id the server
    // gives, a text too, counts by its integer value.
    if (!given(reply, "img_id"))
        return std::nullopt;
    // An img_id given as the text "42" gives "[img:42]".
    return pf::format("[img:%lld]", static_cast<long long>(pf::json::intValue(reply, "img_id")));
}

std::optional<std::string> UploadImage::audioTag(const pf::Json& reply)
{
    if (!given(reply, "audio_id"))
        return std::nullopt;
    // An audio_id of 55 with an xlen of 3200 gives "\n[yy:55:3200]\n".
    return pf::format("\n[yy:%lld:%d]\n", static_cast<long long>(pf::json::intValue(reply, "audio_id")),
                      static_cast<int>(pf::json::int32Value(reply, "xlen")));
}

void UploadImage::uploadWithImage(const pf::ImagePtr& image, pf::HttpProgress progress, Completed completed)
{
    uploadImage(image, std::move(progress), std::move(completed), pf::http::kDefaultTimeout);
}

void UploadImage::uploadWithImage(const pf::ImagePtr& image, double timeout, Completed completed)
{
    uploadImage(image, pf::HttpProgress(), std::move(completed), timeout);
}

void UploadImage::uploadImage(const pf::ImagePtr& image, pf::HttpProgress progress, Completed completed, double timeout)
{
    // Encodes at JPEG quality 0.5. A null image or a failed encoding gives an empty string and so
    // a deferred failure.
    std::string jpeg = image ? image->jpegData(0.5) : std::string();
    if (jpeg.empty()) {
        fail(std::move(completed), NetError{pf::http::error::Unknown, "the picture cannot be encoded"});
        return;
    }
    // Every picture goes up under the same file name and the image/jpg type.
    pf::HttpFilePart part{"0_test.jpg", "0_test.jpg", "image/jpg", std::move(jpeg)};
    upload(ApiUrl::v1UploadImage(), std::move(part), "upload-img", &imageTag, std::move(progress), std::move(completed),
           timeout);
}

void UploadImage::uploadWithImage(const pf::ImagePtr& image, Completed completed)
{
    uploadWithImage(image, pf::HttpProgress(), std::move(completed));
}
