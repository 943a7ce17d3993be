#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/demo-server/DemoServer.h"

// The members of the demo community: the people of the data folder and every account
// registered while the server runs. It is the one lookup of a person that every area asks
// (a page, a card, an avatar, a friend request, a message), so an account made by the
// registration is a member wherever the server looks people up, and a new name or avatar
// shows everywhere at once.
struct Member {
    std::int64_t uid = 0;
    std::string name;
    std::int64_t avatar = 0;  // a picture id; 0 for none
};

class Members {
public:
    // None for an id that is no member (a device that never signed in, a stranger, "abc").
    std::optional<Member> find(std::int64_t uid) const;
    std::optional<Member> find(const std::string& uid) const;
    bool has(std::int64_t uid) const { return find(uid).has_value(); }
    bool has(const std::string& uid) const { return find(uid).has_value(); }
    // By id.
    std::vector<Member> all() const;
    // Adds a member, or replaces the one of the same id.
    void put(Member member);
    // False when `uid` is no member.
    bool rename(std::int64_t uid, const std::string& name)
    {
        return edit(uid, [&](Member& member) { member.name = name; });
    }
    bool setAvatar(std::int64_t uid, std::int64_t avatar)
    {
        return edit(uid, [&](Member& member) { member.avatar = avatar; });
    }

private:
    bool edit(std::int64_t uid, const std::function<void(Member&)>& change);

    mutable std::mutex mutex_;  // taken last: nothing is called while it is held
    std::map<std::int64_t, Member> byUid_;
};

// The members of `demo`, made from its people the first time an area asks; every area of the
// same server gets the same ones.
std::shared_ptr<Members> membersOf(DemoServer& demo);
