#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace pf {
class ViewController;
}

// What being signed in means for the whole client. The session store holds the server's
// log-in reply and nothing else of the user; these are the only ways in and out of it.
class UserSession {
public:
    // Replaces the session store by a successful log-in reply in one write and announces it,
    // whatever keys the reply carries. A write that fails keeps the old rows: it announces
    // nothing and answers the reason to show under "登录失败".
    static std::optional<std::string> signIn(const pf::Json& reply);

    // The log-out steps, in order: the followed-channel list goes up while the user id is still
    // stored, the store is emptied, `showSignedOut` lets the screen that signs out show it,
    // the signed-out state is announced, and the device registers anew as an anonymous one.
    // The server's session stays valid: no action ends it.
    static void signOut(const std::function<void()>& showSignedOut = {});

    // Sends the signed-in user's followed-channel list, when one is stored, and announces the
    // log-in status once more (signed out) when the server answers, whatever it says: the
    // followed-channel store's upload.
    static void uploadFollowedList();

    // A registration's reply. Accepted (a non-zero "ret"): the reply is announced (the store
    // still holds what it held, so observers find nobody signed in yet), the event "register"
    // is reported and the new user is logged in; a log-in answered 1 becomes the session and
    // closes `screen`'s log-in stack (the log-in's reply keeps `screen` until it has run: the
    // session is stored even when the user has gone back meanwhile, but not when another
    // account has signed in meanwhile: that one stays). Refused: the alert
    // "注册失败" with the reason. True when accepted.
    static bool registered(const pf::Json& reply, const std::string& phone, const std::string& password,
                           const std::shared_ptr<pf::ViewController>& screen);

    // The log-in parameters as the server speaks them.
    static pf::Json loginParameters(const std::string& user, const std::string& password, bool withImei);
    // The product kind sent as "app_kind".
    static std::string appKind();
};
