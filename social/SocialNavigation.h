#pragma once

#include <memory>
#include <string>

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
    // Pushes the chat with `toUid`, titled "私信" + `toName`.
    static void intoChat(const std::shared_ptr<pf::ViewController>& from, const std::string& toUid,
                         const std::string& toName);
};
