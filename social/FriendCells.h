#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// The three rows of the contacts page: the friend-request row, a section header and a person.
// Each builds its subviews once; the page fills them.

// "funcitem": picture, title, description and the unread dot.
class FriendFuncItemCell : public pf::TableViewCell {
public:
    static std::shared_ptr<FriendFuncItemCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::ImageView> imgView;
    std::shared_ptr<pf::Label> tipsLabel;
    std::shared_ptr<pf::Label> descText;
    std::shared_ptr<pf::Button> newsTips;

protected:
    using pf::TableViewCell::TableViewCell;
};

// "friendTabItem": a section's title, its open or closed arrow and the unread dot.
class FriendTabCell : public pf::TableViewCell {
public:
    static std::shared_ptr<FriendTabCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::Label> label;
    std::shared_ptr<pf::ImageView> arrowImg;
    std::shared_ptr<pf::Button> newsTips;

protected:
    using pf::TableViewCell::TableViewCell;
};

// "friendItemCell": avatar in a ring, name and user id.
class FriendItemCell : public pf::TableViewCell {
public:
    static std::shared_ptr<FriendItemCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    std::shared_ptr<pf::ImageView> headBg;
    std::shared_ptr<pf::ImageView> imgView;
    std::shared_ptr<pf::Label> titleLabel;
    std::shared_ptr<pf::Label> descLabel;

protected:
    using pf::TableViewCell::TableViewCell;
};

// The red unread dot the request row and the headers share.
std::shared_ptr<pf::Button> makeNewsDot(const pf::Rect& frame);
