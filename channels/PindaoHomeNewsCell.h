#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Post.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// The default topic row (whenever the settings' list style is not 1): title of up to two
// lines, up to three pictures, the author or channel name, the counts and the time, and a
// menu button that the list wires. Selecting the row marks the topic read.
class PindaoHomeNewsCell : public pf::TableViewCell {
public:
    static std::shared_ptr<PindaoHomeNewsCell> create(const std::string& reuseIdentifier = "PindaoHomeNewsCell");

    std::shared_ptr<Post> post;
    std::shared_ptr<pf::Label> postTitleLabel;
    std::shared_ptr<pf::Button> managerBtn;
    std::shared_ptr<pf::Label> userNameLabel;
    std::shared_ptr<pf::Label> postInfoLabel;
    std::shared_ptr<pf::ImageView> postFlagIv;
    std::shared_ptr<pf::ImageView> lineImgView;
    std::vector<std::shared_ptr<pf::ImageView>> postImages;

    void setPost(const std::shared_ptr<Post>& topic);
    void setDataSource(const std::shared_ptr<Post>& topic) { setPost(topic); }

    static double getCellHeightByPost(const Post& topic);
    static double getPostTitleHeightByPost(const Post& topic);
    static double getPostTitleHeightWithOneImageByPost(const Post& topic);

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;
    void prepareForReuse() override;

protected:
    explicit PindaoHomeNewsCell(const std::string& reuseIdentifier);

private:
    void initSubviews();
    void displayPostTitleAndPostImageByPost(const Post& topic);
    void lockedByPost();
};
