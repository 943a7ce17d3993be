#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace pf {
class ImageView;
class Label;
}  // namespace pf

// A pinned topic on a channel's home page: the pin mark and the title.
class PindaoHomeTopCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PindaoHomeTopCell> create();
    std::shared_ptr<pf::ImageView> ico;
    std::shared_ptr<pf::Label> title;
    std::shared_ptr<pf::ImageView> lineImgView;
    void layoutSubviews() override;

protected:
    PindaoHomeTopCell() : pf::TableViewCell(pf::TableViewCellStyle::Default, "PindaoHomeTopCell") {}
};

// The row of a channel's home page that leads to its managers and fans.
class PindaoHomeFansCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PindaoHomeFansCell> create();
    std::shared_ptr<pf::ImageView> ico;
    std::shared_ptr<pf::Label> lab;
    std::shared_ptr<pf::Label> fansNumLabel;
    std::shared_ptr<pf::ImageView> lineImgView;
    void layoutSubviews() override;

protected:
    PindaoHomeFansCell() : pf::TableViewCell(pf::TableViewCellStyle::Default, "PindaoHomeFansCell") {}
};
