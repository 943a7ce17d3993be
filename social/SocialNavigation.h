#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace pf {
class ViewController;
}

// The openers friends and messages share.
class SocialNavigation {
public:
    // Pushes the personal page of `userId` on `from`'s navigation controller, titled "个人主页"
    // (looked up unless `localizedTitle` is false), the bottom bar hidden.
    static void intoUserPage(const std::shared_ptr<pf::ViewController>& from, const std::string& userId,
                             bool localizedTitle = true);
    // Pushes the chat with `toUid` and the `person` record's "name": titled "私信" followed by
    // the name as "%@" writes it (a missing one "(null)"), the name itself handed on as it came.
    static void intoChat(const std::shared_ptr<pf::ViewController>& from, const std::string& toUid,
                         const pf::Json& person);
};
