#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
class TableView;
class View;
}  // namespace pf

// The views of a channel row (picture, name, counts, description, the band under the row),
// shared by the row with a follow button and the followed row with its badge: the parts that
// slide sit in `content`, the band in `host`.
struct ChannelRowViews {
    std::shared_ptr<pf::ImageView> headImageView;
    std::shared_ptr<pf::Label> titleLabel;
    std::shared_ptr<pf::Label> content;
    std::shared_ptr<pf::ImageView> fansIco;
    std::shared_ptr<pf::Label> fansNum;
    std::shared_ptr<pf::ImageView> topicIco;
    std::shared_ptr<pf::Label> topicNum;
    std::shared_ptr<pf::ImageView> lineView;
    std::shared_ptr<pf::ImageView> line;

    void build(pf::View& content, pf::View& host);
    void layout(double W, double H);
};

// A channel row with a follow button on the right, 95 points high. The list fills the texts
// and pictures and wires the button (selected: followed).
class QNFocusTableCell : public pf::TableViewCell, public ChannelRowViews {
public:
    static std::shared_ptr<QNFocusTableCell> create(const std::string& reuseIdentifier);
    static double cellHeight() { return 95; }

    std::shared_ptr<pf::Button> concernBtn;
    // Run after each layout of the cell: a list that places some of the views itself.
    std::function<void(QNFocusTableCell&)> listLayout;

    void layoutSubviews() override;

protected:
    explicit QNFocusTableCell(const std::string& reuseIdentifier);
    void initSubviews();
};

// The channel row of the channel lists; nothing of its own.
class ShequPindaoTableCell : public QNFocusTableCell {
public:
    static std::shared_ptr<ShequPindaoTableCell> create(const std::string& reuseIdentifier);
    // The row `tableView` has for reuse under `reuseIdentifier`, or a new one whose follow button
    // hands itself to `follow` when tapped.
    static std::shared_ptr<ShequPindaoTableCell> dequeue(pf::TableView& tableView, const std::string& reuseIdentifier,
                                                         std::function<void(pf::Button&)> follow);

protected:
    using QNFocusTableCell::QNFocusTableCell;
};
