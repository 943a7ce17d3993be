#pragma once

#include <memory>
#include <string>

#include "users/MyFeedsCell.h"

// The person row of the recent visitors, a personal page's visitors and a topic's likers: the
// feed row's look, filled by its user from a visit ("name", "title", "save_time", "tx_id").
class RecentlyVisitTableCell : public MyFeedsCell {
public:
    static std::shared_ptr<RecentlyVisitTableCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                          const std::string& reuseIdentifier = "RecentlyVisitTableCell");
    void fillVisit(const pf::Json& visit);

protected:
    using MyFeedsCell::MyFeedsCell;
};
