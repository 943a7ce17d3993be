// The answers to uploads and the store's version lookup: a picture's and a voice clip's upload
// reply turned into their content-markup tags, the avatar taken from a picture's tag and the
// server's answer to the new avatar, and the store's lookup reply. The first byte picks the
// reader, the rest is the reply; each completes exactly once, and a tag is one the content
// markup reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "core/NetRequest.h"
#include "core/UploadImage.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/StoreVersionLookup.h"
#include "users/AvatarUpload.h"

namespace {

// The upload's answer as the HTTP client delivers it.
pf::HttpResult answer(const std::string& body)
{
    pf::HttpResult result;
    result.status = 200;
    result.contentType = "text/html";
    result.body = body;
    result.json = pf::json::parse(body);
    if (!result.json)
        result.errorCode = pf::http::error::BadJson;
    return result;
}

void uploadAnswered(const std::string& body, bool audio)
{
    int calls = 0;
    std::optional<std::string> tag;
    UploadImage::answered(answer(body), "upload", audio ? &UploadImage::audioTag : &UploadImage::imageTag,
                          [&](const std::optional<std::string>& given, const std::optional<NetError>& error) {
                              ++calls;
                              tag = given;
                              if (given && error)
                                  std::abort();  // a tag or an error, never both
                          });
    if (calls != 1)
        std::abort();
    static const std::regex image(R"(\[img:-?\d+\])");
    static const std::regex voice(R"(\n\[yy:-?\d+:-?\d+\]\n)");
    if (tag && !std::regex_match(*tag, audio ? voice : image))
        std::abort();
    // The avatar is the picture the server named (a refused upload's picture 0 is none).
    const std::int64_t named = tag && !audio ? pf::json::intValue(*answer(body).json, "img_id") : 0;
    if (named > 0 && AvatarUpload::imageIdFromTag(*tag) != named)
        std::abort();
}

void avatarSaved(const std::string& body)
{
    NetRequest::setReplySource([&body](const std::string&, const auto&) { return body; });
    int saved = 0;
    auto upload = AvatarUpload::create({}, [&saved](std::int64_t) { ++saved; }, true);
    upload->setTouxiangByImgId(42);
    pf::RunLoop::main().runUntilIdle();
    NetRequest::setReplySource(nullptr);
    if (saved > 1)
        std::abort();
}

void storeLookup(const std::string& body)
{
    pf::HttpResult result = answer(body);
    result.contentType = "text/javascript";
    const auto looked = pf::StoreVersionLookup::resultOf(result);
    if (looked.reply.has_value() == !looked.error.empty() || looked.responseText != body)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte() % 4;
    const std::string body(input.rest());
    switch (mode) {
    case 0: uploadAnswered(body, false); break;
    case 1: uploadAnswered(body, true); break;
    case 2: avatarSaved(body); break;
    default: storeLookup(body); break;
    }
    pf::RunLoop::main().runUntilIdle();
    pf::fuzz::resetProcess();
    return 0;
}
