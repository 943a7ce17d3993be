#pragma once

#include <memory>
#include <vector>

#include "core/Post.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class ImageView;
class Label;
}

// A row of the picture list: one wide picture or two side by side, 160 high, the subject on a
// light strip below and the like and comment counts at its right.
class HotPhotoPindaoTableCell : public pf::TableViewCell {
public:
    static constexpr double kRowHeight = 198;

    static std::shared_ptr<HotPhotoPindaoTableCell> create(
        pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
        const std::string& reuseIdentifier = "HotPhotoPindaoTableCell");

    std::shared_ptr<Post> dataSource;
    std::vector<std::shared_ptr<pf::ImageView>> postImages;
    std::shared_ptr<pf::ImageView> postTitleBg;
    std::shared_ptr<pf::Label> postTitleLabel;
    std::shared_ptr<pf::Label> postInfo;

    // The topic, shown at the next layout pass.
    void setDataSource(const std::shared_ptr<Post>& post);
    // Replaces the picture views with those of `post`.
    void showPostImageByPost(const Post& post);
    void layoutSubviews() override;

protected:
    HotPhotoPindaoTableCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
        : pf::TableViewCell(style, reuseIdentifier)
    {
    }

private:
    void build();
};
