#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// A person row of friends and messages (conversations, people nearby, recommendations): the
// avatar button in its white ring, the name on top, a grey line below and, where the row has
// one, a small time or distance line at the top right.
class PersonRowCell : public pf::TableViewCell {
public:
    std::shared_ptr<pf::ImageView> headBg;
    std::shared_ptr<pf::Button> head;
    std::shared_ptr<pf::Label> name;
    std::shared_ptr<pf::Label> msgLabel;
    // (221, 16, 90, 12), system font 11, right-aligned; absent unless asked for.
    std::shared_ptr<pf::Label> timeLabel;

    // The avatar of `item`'s "tx_id" (placeholder "nm" until it loads); a tap on it gives
    // `onTap` the row's "uid". A reused cell keeps no action of its last row.
    void showAvatar(const pf::Json& item, std::function<void(std::int64_t uid)> onTap);

protected:
    using pf::TableViewCell::TableViewCell;
    template <class Cell>
    static std::shared_ptr<Cell> make(pf::TableViewCellStyle style, const std::string& identifier, bool withTime)
    {
        std::shared_ptr<Cell> cell(new Cell(style, identifier));
        cell->buildPersonRow(withTime);
        return cell;
    }
    void buildPersonRow(bool withTime);
};
