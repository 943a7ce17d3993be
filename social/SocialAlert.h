#pragma once

#include <string>

#include "platform/foundation/Json.h"

// The alerts of friends and messages: failures are titled after the failed operation
// ("添加好友失败", "发送私信失败" ...) and say "原因:" and the server's message.
class SocialAlert {
public:
    // "原因:" and the reply's "msg" as "%@" writes it (a text as it is, empty too; a number its
    // digits; null "<null>"), or `missing` when the reply carries none (a failed transfer hands
    // over an empty reply): by default nothing follows the colon.
    static std::string reason(const pf::Json& reply, const std::string& missing = {});
    // An alert with `title`, `message` and the one button "确定".
    static void show(const std::string& title, const std::string& message);
    // show(title, reason(reply)), where a reply that came without "msg" reads "(null)" and an
    // empty one (no answer at all) leaves the colon alone.
    static void showFailure(const std::string& title, const pf::Json& reply);
};
