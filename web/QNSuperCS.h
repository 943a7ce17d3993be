#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/graphics/Geometry.h"

// Resolves portal short links: posts the link back to itself with the user's identity,
// session, position and product kind; the reply names the link, describes a preview (a picture
// or a page) and gives the target page with a user token, which goes on the target as a query.
class QNSuperCS {
public:
    // What a resolved reply says, with the token address made for `uid`.
    struct Resolution {
        enum Preview { None, Image, Html };
        std::string name;
        std::string urlStr;  // the token address; "" without a target
        Preview preview = None;
        std::string imageId;
        pf::Size size;       // the preview size at the given screen width
        std::string htmlUrl; // a page preview's address
    };

    // {"cs", "uid", "s_id", "gps"}.
    static pf::Json parameterWithcs(const std::string& cs, const std::string& uid, const std::string& sid,
                                    const std::string& gps);
    // The compact {"gps_lng","gps_lat"} text of the stored position.
    static std::string gpsText();

    // Token form: {"cs": token address, "linkName"} or nothing.
    static void startRequestSuperCS(const pf::Json& parameters, std::function<void(std::optional<pf::Json>)> haveTokenBlock);
    // Card form: the resolution or nothing.
    static void startCardRequest(const pf::Json& parameters, std::function<void(std::optional<Resolution>)> passBlock);
    // Posts the fields (form-encoded, keys ascending) to the link; the reply when "ret" is
    // non-zero, else nothing.
    static void netRequestSuperCS(const std::string& urlStr, const std::map<std::string, std::string>& fields,
                                  std::function<void(std::optional<pf::Json>)> passBlock);

    // The fields posted for a parameter dictionary, "cs" removed.
    static std::map<std::string, std::string> requestFields(const pf::Json& parameters);
    // The token form's result for a resolved reply.
    static pf::Json tokenResult(const pf::Json& reply, const std::string& uid);
    // The card form's reading of a resolved reply.
    static Resolution cardResolution(const pf::Json& reply, const std::string& uid, double screenWidth);

    // The target with "kt_uid", "kt_app_kind" and the reply's "kt_token" (or, without one,
    // its "kt_token_msg") behind "?", or "&" when it has a query already; values
    // percent-encoded. None without a target.
    static std::optional<std::string> getTokenSuperCS(const std::optional<std::string>& urlStr, const std::string& uid,
                                                      const std::string& appKind, const pf::Json& reply);
    static bool stringContainsString(const std::string& text, const std::string& character);

    // A portal's reply text fit for the log: the value of every member or field named as a
    // secret ("kt_token", "token", "s_id", "secret_key", "safe_md5", "password"), as JSON or
    // as a query writes it, replaced by "<secret>"; the rest as it came.
    static std::string maskedReplyText(const std::string& text);
    // A card form's result as the log shows it: {"cs": the resolver's name, preview kind, size,
    // picture id, page and token address}, every secret masked.
    static std::string resultLogText(const Resolution& resolution);
};
