#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// A person's row with a round avatar, a name, a line of text and a time: the feeds, the
// personal page's activity, the collection and every list of visitors or likers.
class MyFeedsCell : public pf::TableViewCell {
public:
    static std::shared_ptr<MyFeedsCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                               const std::string& reuseIdentifier = "myFeedsCell");
    static constexpr double kHeight = 70;

    std::shared_ptr<pf::ImageView> headBg;
    std::shared_ptr<pf::Button> head;
    std::shared_ptr<pf::Label> name;
    std::shared_ptr<pf::Label> msgLabel;
    std::shared_ptr<pf::Label> timeLabel;

    // Name, text, the time of `time` (seconds since 1970; red when less than a day old) and the
    // avatar of picture `avatarId` at width 100, "nm" until it arrives.
    void fill(const std::string& nameText, const std::string& message, const pf::Json& time, std::int64_t avatarId);

protected:
    MyFeedsCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    void build();
};

// The collection's row: the feed row's views, frames, fonts and colours; nothing of its own.
class MyCollectionTableCell : public MyFeedsCell {
public:
    static std::shared_ptr<MyCollectionTableCell> create(pf::TableViewCellStyle style, const std::string& reuseIdentifier);

protected:
    using MyFeedsCell::MyFeedsCell;
};
