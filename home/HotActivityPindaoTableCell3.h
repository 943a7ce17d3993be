#pragma once

#include <memory>

#include "home/QNPostListCell.h"

namespace pf {
class ImageView;
class Label;
}

// One activity: its time above a white card with a red tag, the title, the time span, one
// picture, the channel, how many want to take part and a "立即参与" mark. A tap anywhere on the
// row is the list's; the cell marks nothing read.
class HotActivityPindaoTableCell3 : public QNPostListCell {
public:
    static std::shared_ptr<HotActivityPindaoTableCell3> create(
        pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
        const std::string& reuseIdentifier = "HotActivityPindaoTableCell3");

    std::shared_ptr<pf::ImageView> bgView;
    std::shared_ptr<pf::Label> timeLab;
    std::shared_ptr<pf::Label> tagLab;
    std::shared_ptr<pf::Label> postTitleLab;
    std::shared_ptr<pf::Label> activityTimeLab;
    std::shared_ptr<pf::ImageView> postImgView;
    std::shared_ptr<pf::Label> pindaoNameLab;
    std::shared_ptr<pf::Label> prosonsLab;
    std::shared_ptr<pf::Label> joinLab;

    void initSubviews() override;
    void layoutSubviews() override;

    // T: ten blanks and the title in system 16 within the screen width less 40, two lines at most.
    static double getPostTitleHeightByPost(const Post& post);
    // T + 42 + 10 + L + 15 + 40, and 168 more with a picture (L: a line of system 13).
    static double getCellHeightByPost(const Post& post);
    // An activity's start or end as shown: a friendly time, or "" for a text that is not a
    // "yyyy-MM-dd HH:mm:ss.SSS" time (missing, null and "(null)" included).
    static std::string activityTime(const std::optional<std::string>& text);

protected:
    using QNPostListCell::QNPostListCell;
};
