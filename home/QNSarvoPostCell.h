#pragma once

#include <array>
#include <memory>

#include "home/QNPostListCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}
class QNPostListButton;

// The topic row of list style 1: author with avatar, time and channel, read count, the title
// in bold, up to three square thumbnails, and the like and reply counts at the bottom right.
class QNSarvoPostCell : public QNPostListCell {
public:
    static std::shared_ptr<QNSarvoPostCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                   const std::string& reuseIdentifier = "QNSarvoPostCell");

    std::shared_ptr<pf::ImageView> tagImgView;
    std::shared_ptr<pf::Button> headBtn;
    std::shared_ptr<pf::Label> nameLab;
    std::shared_ptr<pf::Label> timeLab;
    std::shared_ptr<QNPostListButton> browseBtn;
    std::shared_ptr<pf::Label> postTitleLab;
    // The thumbnails, made on first use; only those of the current topic are on the cell.
    std::vector<std::shared_ptr<pf::ImageView>> imgs;
    std::shared_ptr<QNPostListButton> praiseBtn;
    std::shared_ptr<QNPostListButton> replyBtn;
    std::shared_ptr<pf::ImageView> lineImgView;
    std::shared_ptr<pf::ImageView> bottomLineImgView;

    void initSubviews() override;
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;

    // T: the title in bold 18 within the screen width less 20, at most two lines.
    static double getPostTitleHeightByPost(const Post& post);
    // T + 122, and 90 more with a picture.
    static double getCellHeightByPost(const Post& post);

protected:
    using QNPostListCell::QNPostListCell;
    void postTitleColorByLocked() override;
};
