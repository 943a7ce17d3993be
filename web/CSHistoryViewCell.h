#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace pf {
class Label;
}

// A row of the reading history: the topic's title or the channel's name on the left, the time
// it was read on the right.
class CSHistoryViewCell : public pf::TableViewCell {
public:
    static std::shared_ptr<CSHistoryViewCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::Label> tipsLabel;
    std::shared_ptr<pf::Label> timeLabel;

    void layoutSubviews() override;

protected:
    using pf::TableViewCell::TableViewCell;
};
