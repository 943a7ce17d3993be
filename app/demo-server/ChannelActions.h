#pragma once

#include <cstdint>
#include <map>

#include "app/demo-server/DemoServer.h"

// How many topics each channel has, as its topic lists show them: "post_num" all of them,
// "cur_post_num" those written since midnight. Counted afresh from the community's topics, so
// a topic written or deleted meanwhile counts, and a channel without topics says 0.
class TopicCounts {
public:
    explicit TopicCounts(DemoServer& demo);
    // `channel` (its id under "kind_id", else "id") with its counts put in.
    pf::Json counted(pf::Json channel) const;

private:
    std::map<std::int64_t, std::int64_t> all_, today_;
};
