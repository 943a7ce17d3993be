#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace pf {
class ImageView;
class Label;
class TableView;
class View;
}  // namespace pf

// A row of the kind column: the kind's name, and when selected the theme colour with a mark
// at the left edge over the channel column's colour.
class QNPindaoKindCell : public pf::TableViewCell {
public:
    static std::shared_ptr<QNPindaoKindCell> create(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<QNPindaoKindCell> cellWithTableView(pf::TableView& tableView);

    void setPindaoKindName(const std::string& name);
    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

    std::shared_ptr<pf::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<pf::ImageView> markView() const { return markView_; }

protected:
    QNPindaoKindCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);

private:
    void setUp();
    void showSelected(bool selected);

    std::shared_ptr<pf::Label> nameLabel_;
    std::shared_ptr<pf::ImageView> markView_;
    std::shared_ptr<pf::View> hairline_;
};
