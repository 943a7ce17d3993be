#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"

class Post;
class WaterfallPostCell;

namespace pf {
class ImageView;
class Label;
}  // namespace pf

// Who hears of taps and long presses on a wall tile.
class WaterfallPostCellDelegate {
public:
    virtual ~WaterfallPostCellDelegate() = default;
    virtual void collectionViewWaterfallCellDidClicked(WaterfallPostCell& cell) {}
    virtual void collectionViewWaterfallCellDidLongPressed(WaterfallPostCell& cell) {}
};

// One tile of the photo wall: the topic's time above a white card that holds its first picture,
// the poster's avatar and the title in a strip below the picture, and the read count in a badge
// at the card's upper right.
class WaterfallPostCell : public pf::CollectionViewCell {
public:
    static std::shared_ptr<WaterfallPostCell> create(const pf::Rect& frame = {});

    std::shared_ptr<Post> post;
    std::weak_ptr<WaterfallPostCellDelegate> delegate;

    std::shared_ptr<pf::Label> timeLabel;
    std::shared_ptr<pf::ImageView> bgView;
    std::shared_ptr<pf::ImageView> imageView;
    std::shared_ptr<pf::ImageView> head;
    std::shared_ptr<pf::Label> nameLabel;
    std::shared_ptr<pf::ImageView> praiseBg;
    std::shared_ptr<pf::Label> praiseNumLab;
    std::shared_ptr<pf::ImageView> praiseTriIv;

    void layoutSubviews() override;

protected:
    explicit WaterfallPostCell(const pf::Rect& frame);

private:
    void setUp();
};
