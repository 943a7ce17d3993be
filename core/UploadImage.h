#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/NetRequest.h"
#include "platform/foundation/Http.h"
#include "platform/ui/Image.h"

// Uploads one picture as a multipart form post and turns the server's answer into the picture
// tag of the content markup, "[img:<id>]".
class UploadImage {
public:
    // The tag on success; no tag and the error on a transport failure (or a picture that cannot
    // be encoded); neither when the server refuses the upload. Called exactly once.
    using Completed = std::function<void(const std::optional<std::string>& tag, const std::optional<NetError>& error)>;

    static void uploadWithImage(const pf::ImagePtr& image, pf::HttpProgress progress, Completed completed);
    static void uploadWithImage(const pf::ImagePtr& image, Completed completed);
    // The same with the transfer's own time limit, for a caller that watches the upload longer
    // than the usual minute (the picture grid gives a picture two).
    static void uploadWithImage(const pf::ImagePtr& image, double timeout, Completed completed);

    // The road both uploads share: posts `part` to `url`; a reply whose `ret` is not 0 gives
    // the tag `makeTag` builds (none: refused).
    using MakeTag = std::function<std::optional<std::string>(const pf::Json& reply)>;
    static void upload(const std::string& url, pf::HttpFilePart part, const char* logName, MakeTag makeTag,
                       pf::HttpProgress progress, Completed completed, double timeout = pf::http::kDefaultTimeout);
    // What an upload does with the server's answer: a reply whose `ret` is not 0 gives the tag
    // `makeTag` builds; a failed transfer or a body that is not JSON gives the error.
    static void answered(const pf::HttpResult& result, const char* logName, const MakeTag& makeTag,
                         const Completed& completed);
    // The tags of a picture's and a voice clip's upload reply: "[img:<img_id>]" and
    // "\n[yy:<audio_id>:<xlen>]\n"; none when the reply lacks the id.
    static std::optional<std::string> imageTag(const pf::Json& reply);
    static std::optional<std::string> audioTag(const pf::Json& reply);
    // Completes on the main loop's next turn with no tag and `error`.
    static void fail(Completed completed, NetError error);

private:
    static void uploadImage(const pf::ImagePtr& image, pf::HttpProgress progress, Completed completed, double timeout);
};
