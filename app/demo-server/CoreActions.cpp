// Device registration, sessions, pictures and voice clips (the settings document is the
// shell's: ShellActions.cpp).

#include "app/demo-server/DemoServer.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

using pf::LoopbackReply;
using pf::LoopbackRequest;

namespace {

// The community's default avatar, a grey head and shoulders, as a PNG.
std::string defaultAvatar()
{
    const double side = 200;
    auto image = pf::Image::render({side, side}, 1, [side](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.92, 0.92, 0.93);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.78, 0.79, 0.81);
        cairo_arc(cr, side / 2, side * 0.36, side * 0.17, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, side / 2, side * 0.98);
        cairo_scale(cr, side * 0.36, side * 0.4);
        cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    });
    return image ? image->pngData() : std::string();
}

// Pictures named in the community document are solid colours at the size the topics give them
// (avatars and channel pictures are square), made when first asked for.
void makePictures(DemoServer& demo)
{
    std::map<std::string, std::pair<double, double>> sizes;
    for (const pf::Json& topic : demo.topics()) {
        const pf::Json* wh = pf::json::find(topic, "img_wh");
        if (!wh || !wh->is_object())
            continue;
        for (const auto& [key, value] : wh->items()) {
            if (key.size() > 1 && key[0] == 'w')
                sizes[key.substr(1)].first = static_cast<double>(pf::json::intValue(value));
            else if (key.size() > 1 && key[0] == 'h')
                sizes[key.substr(1)].second = static_cast<double>(pf::json::intValue(value));
        }
    }
    // The home tab's and the photo wall's demo topics bring pictures of their own.
    pf::Json pictures = pf::Json::object();
    for (const char* document : {"community.json", "home.json", "photowall.json"})
        if (const pf::Json* more = pf::json::find(demo.document(document), "pictures"); more && more->is_object())
            pictures.update(*more);
    for (const auto& [id, colour] : pictures.items()) {
        const std::string hex = colour.is_string() ? colour.get<std::string>() : std::string();
        const unsigned long rgb = hex.size() == 7 ? std::strtoul(hex.c_str() + 1, nullptr, 16) : 0x888888;
        auto [w, h] = sizes.count(id) ? sizes[id] : std::pair<double, double>{240, 240};
        if (w <= 0 || h <= 0)
            w = h = 240;
        const pf::Color color = pf::Color::rgb255((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        const pf::Size size{w, h};
        demo.putMediaMaker(pf::json::intValue(pf::Json(id)), [color, size]() -> DemoServer::Media {
            const pf::ImagePtr image = pf::Image::withColor(color, size);
            return {image ? image->jpegData(0.85) : std::string(), "image/jpeg"};
        });
    }
}

// The recorder names a clip "0_user_tmp<time>.<length in ms>.umamr".
int clipLength(const std::string& fileName)
{
    const auto pieces = pf::split(fileName, ".");
    return pieces.size() >= 3 ? static_cast<int>(pf::json::intValue(pf::Json(pieces[pieces.size() - 2]))) : 0;
}

const pf::LoopbackPart* firstFile(const LoopbackRequest& request)
{
    for (const auto& part : request.parts) {
        if (!part.fileName.empty())
            return &part;
    }
    return nullptr;
}

}  // namespace

void registerCoreActions(DemoServer& demo)
{
    makePictures(demo);
    // An account that has not chosen an avatar carries picture 0 (a newcomer's log-in, a liker
    // or a friend with none), and the client asks for it as for any other: the community
    // answers with its default avatar.
    demo.putMediaMaker(0, [] { return DemoServer::Media{defaultAvatar(), "image/png"}; });

    demo.onAction("comm/get_udid_info", [&demo](const LoopbackRequest& request) {
        if (!demo.hasSecretKey(request))
            return DemoServer::failure("secret_key error");
        std::string safeMd5;
        const std::string udid = demo.registerDevice(safeMd5, request.param("imei"));
        return DemoServer::ok({{"udid", udid}, {"safe_md5", safeMd5}, {"msg", ""}});
    });

    demo.onAction("comm/get_udid_session", [&demo](const LoopbackRequest& request) {
        if (!demo.hasSecretKey(request))
            return DemoServer::failure("secret_key error");
        const auto session = demo.openSession(request.param("udid"), request.param("safe_md5"));
        if (!session)
            return DemoServer::failure("设备未注册");
        return DemoServer::ok({{"session_id", *session}});
    });

    demo.onAction("comm/comm_img", [&demo](const LoopbackRequest& request) {
        const auto picture = demo.media(pf::json::intValue(pf::Json(request.param("id"))));
        if (!picture)
            return LoopbackReply::text("no such picture", "text/plain", 404);
        // As the community server does, a picture comes scaled down to fit the box the client
        // asks for (a list's thumbnail, an avatar), never up: a client showing a list holds
        // thumbnails, not the full pictures.
        const double w = double(pf::json::intValue(pf::Json(request.param("w"))));
        const double h = double(pf::json::intValue(pf::Json(request.param("h"))));
        if (w > 0 && h > 0) {
            if (auto image = pf::Image::fromData(picture->bytes)) {
                const double fit = std::min({1.0, w / image->pixelWidth(), h / image->pixelHeight()});
                if (fit < 1) {
                    const pf::Size size{std::max(1.0, std::round(image->pixelWidth() * fit)),
                                        std::max(1.0, std::round(image->pixelHeight() * fit))};
                    auto smaller = image->resized(size);
                    if (smaller && picture->contentType == "image/png")
                        return LoopbackReply::text(smaller->pngData(), "image/png");
                    if (smaller)
                        return LoopbackReply::text(smaller->jpegData(0.85), "image/jpeg");
                }
            }
        }
        return LoopbackReply::text(picture->bytes, picture->contentType);
    });

    demo.onAction("sns/get_audio_k", [&demo](const LoopbackRequest& request) {
        const auto clip = demo.media(pf::json::intValue(pf::Json(request.param("id"))));
        if (!clip)
            return LoopbackReply::text("no such clip", "text/plain", 404);
        return LoopbackReply::text(clip->bytes, clip->contentType);
    });

    demo.onAction("comm/comm_up_img", [&demo](const LoopbackRequest& request) {
        const auto* part = firstFile(request);
        if (!demo.hasSecretKey(request) || !part || part->data.empty())
            return DemoServer::failure("上传失败");
        const std::int64_t id = demo.addUpload({part->data, "image/jpeg"});
        return DemoServer::ok({{"img_id", id}});
    });

    demo.onAction("comm/up_audio", [&demo](const LoopbackRequest& request) {
        const auto* part = firstFile(request);
        if (!demo.hasSecretKey(request) || !part || part->data.empty())
            return DemoServer::failure("上传失败");
        const std::int64_t id = demo.addUpload({part->data, "audio/amr"});
        return DemoServer::ok({{"audio_id", id}, {"xlen", clipLength(part->fileName)}});
    });
}
