#pragma once

#include <memory>
#include <vector>

#include "home/QNPostListCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}

// The default topic row: the title (beside one picture, or above three), the author or channel
// name, the like and reply counts with the time, a flag badge in the corner and the menu button
// of the row's topic actions, which the list wires itself.
class PindaoHomeNewsCell : public QNPostListCell {
public:
    static std::shared_ptr<PindaoHomeNewsCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                      const std::string& reuseIdentifier = "PindaoHomeNewsCell");

    std::shared_ptr<pf::Label> postTitleLabel;
    std::shared_ptr<Post> dataSource;
    std::shared_ptr<pf::Button> managerBtn;
    std::shared_ptr<pf::Label> userNameLabel;
    std::shared_ptr<pf::Label> postInfoLabel;
    std::shared_ptr<pf::ImageView> postFlagIv;
    std::shared_ptr<pf::ImageView> lineImgView;
    std::vector<std::shared_ptr<pf::ImageView>> postImages;

    void setPost(const std::shared_ptr<Post>& value) override;
    void setDataSource(const std::shared_ptr<Post>& value);
    void initSubviews() override;
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;

    // Title heights in system 18, at most two lines: across the row, and beside a picture.
    static double getPostTitleHeightByPost(const Post& post);
    static double getPostTitleHeightWithOneImageByPost(const Post& post);
    // h + 48 without pictures, 123 with one or two, h + 133 with three or more.
    static double getCellHeightByPost(const Post& post);

protected:
    using QNPostListCell::QNPostListCell;
    void postTitleColorByLocked() override;

private:
    void displayPostTitleAndPostImageByPost(const Post& post);
};
