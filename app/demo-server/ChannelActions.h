#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/demo-server/DemoServer.h"

// A person of the demo: who manages a channel or belongs to it.
struct ChannelPerson {
    std::string uid;
    std::string name;
    std::int64_t txId = 0;
};

// The fans of each channel, as its fans page lists them: the community's users (who also manage
// channels) and then the people "chanadmin.json" names under "fans". Its "main_channel" has them
// all, every other channel the first few.
class ChannelFans {
public:
    explicit ChannelFans(DemoServer& demo);
    // The community's users, "users" of "community.json".
    const std::vector<ChannelPerson>& users() const { return users_; }
    std::size_t countOf(std::int64_t channel) const;
    // The fan at `index` of every channel's list (below countOf of that channel).
    const ChannelPerson& fan(std::size_t index) const { return fans_[index]; }

private:
    std::vector<ChannelPerson> users_, fans_;
    std::int64_t mainChannel_ = 0;
};

// Who runs each channel: its creator first, then its other managers. The one list that the fans
// page shows and that every act of a manager asks (removing a manager, editing the channel,
// deleting topics and replies on its topic pages), so whoever the fans page shows as a manager
// may act as one, and nobody else may. A channel that "chanadmin.json" names under "managers"
// is run by those people, creator first; any other gets its staff from the community's users
// the first time it is asked for.
class ChannelStaff {
public:
    struct Manager {
        ChannelPerson person;
        std::int64_t since = 0;  // seconds before the server's start
    };

    explicit ChannelStaff(DemoServer& demo);
    // Creator first.
    std::vector<Manager> managersOf(std::int64_t channel);
    // 1 the channel's creator, 2 another of its managers, -1 neither.
    int roleOf(std::int64_t channel, const std::string& uid);
    bool manages(std::int64_t channel, const std::string& uid) { return roleOf(channel, uid) > 0; }
    // `uid` no longer manages `channel`; the creator stays. Whether it was one of the others.
    bool remove(std::int64_t channel, const std::string& uid);
    // A channel made while the server runs: its maker runs it alone, from now.
    void found(std::int64_t channel, ChannelPerson creator);
    // `person` helps run `channel` from now, after its other managers. False when it already
    // does.
    bool appoint(std::int64_t channel, ChannelPerson person);

private:
    std::vector<Manager>& staffOf(std::int64_t channel);  // under mutex_

    std::mutex mutex_;
    std::vector<ChannelPerson> users_;
    std::map<std::int64_t, std::vector<Manager>> staff_;  // by channel
};

// The staff of `demo`'s channels, made the first time an area asks; every area of the same
// server gets the same one.
std::shared_ptr<ChannelStaff> channelStaffOf(DemoServer& demo);

// How many topics and fans each channel has, as its lists show them: "post_num" all of its
// topics, "cur_post_num" those written since midnight, "user_num" the fans its fans page lists.
// Counted afresh from the community's topics, so a topic written or deleted meanwhile counts,
// and a channel without topics says 0.
class TopicCounts {
public:
    explicit TopicCounts(DemoServer& demo);
    // `channel` (its id under "kind_id", else "id") with its counts put in.
    pf::Json counted(pf::Json channel) const;

private:
    std::map<std::int64_t, std::int64_t> all_, today_;
    ChannelFans fans_;
};
