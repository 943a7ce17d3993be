#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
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
