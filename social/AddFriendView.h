#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class Image;
class Label;
class TableViewController;
}  // namespace pf

// The relation header at the top of another user's personal page: how the viewer stands with
// that user (none, net friend "网友", friend "朋友"), a button that asks for a relation or
// deletes the current one, and "私信", which opens the chat. It stays an empty view of height 0
// for a signed-out viewer, on the viewer's own page and when the relation cannot be read.
//
// The page that shows it makes it with `create(frame, userId)` (frame 0, 0, screen width, 0),
// sets `delegate` to the table screen whose header it is and installs it as that table's
// header view; once the relation is known the header grows to 100 and installs itself again.
class AddFriendView : public pf::View, public pf::AlertViewDelegate {
public:
    // Alert tags, telling the three alerts apart.
    static constexpr int kChoiceTag = 0;
    static constexpr int kCardTag = 2;
    static constexpr int kDeleteTag = 3;

    static std::shared_ptr<AddFriendView> create(const pf::Rect& frame, const std::optional<std::string>& userId);
    // A size x size picture filled with `color`.
    static std::shared_ptr<pf::Image> imageWithColor(const pf::Color& color, pf::Size size);

    std::shared_ptr<pf::Label> msgLabel;
    std::shared_ptr<pf::Button> addBtn;
    std::shared_ptr<pf::Button> talkBtn;
    // The viewed user; none when the page named nobody, which the header then asks about as "0".
    std::optional<std::string> userId;
    std::weak_ptr<pf::TableViewController> delegate;
    pf::Json list = pf::Json::object();
    int friendFlag = 0;

    void requestUserInfo();
    void showInfo();
    void makeFriend(int level);
    void delFriend();
    void clickedAddBtn();
    void clickedTalkBtn();

    // pf::AlertViewDelegate
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

protected:
    explicit AddFriendView(const pf::Rect& frame);

private:
    void build();
    std::string toUid() const { return userId.value_or("0"); }
    void showRelation(int flag);
};
