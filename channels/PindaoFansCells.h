#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// A manager or a fan of a channel: avatar, name, the role or distance, and a time line.
class PindaoFansCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PindaoFansCell> create();
    std::shared_ptr<pf::ImageView> imgView;
    std::shared_ptr<pf::Label> nameLabel;
    std::shared_ptr<pf::Label> infoLabel;
    std::shared_ptr<pf::Label> tipsLabel;
    void layoutSubviews() override;

protected:
    PindaoFansCell() : pf::TableViewCell(pf::TableViewCellStyle::Default, "PindaoFansCell") {}
};

// The header of the managers' or the fans' section: icon, title and a button on the right.
class PindaoFansSectionCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PindaoFansSectionCell> create();
    std::shared_ptr<pf::ImageView> iconView;
    std::shared_ptr<pf::Label> titleLabel;
    std::shared_ptr<pf::Button> moreBtn;
    void layoutSubviews() override;

protected:
    PindaoFansSectionCell() : pf::TableViewCell(pf::TableViewCellStyle::Default, "PindaoFansSectionCell") {}
};
