/*
 * Declares the own-profile tab's three cell kinds. Each is made only through a static create and
 * has a static height that the table's height query returns. Callers set the public data fields
 * and then call updateUI. The message cell instead has its tip labels set directly, and it reports
 * button taps to a weakly held MyTableViewMessageCellDelegate.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Button;
class ImageView;
class Label;
class View;
}  // namespace pf
class TipLabel;

// The rows of the own-profile tab (and the settings screen's plain rows).

// Who is signed in: avatar, name, UID and phone.
class MyTableViewHeadCell : public pf::TableViewCell {
public:
    static std::shared_ptr<MyTableViewHeadCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                       const std::string& reuseIdentifier = "MyTableViewHeadCell");
    static double heightWithCell() { return 82; }

    // updateUI turns this into an image address at size 120.
    std::int64_t userImageID = 0;
    std::string name;
    std::int64_t UID = 0;
    std::string phoneNumber;
    // Chooses both the avatar source in updateUI and which labels layoutSubviews shows.
    bool isLogined = false;

    std::shared_ptr<pf::ImageView> headView;
    std::shared_ptr<pf::Label> nameLabel;
    std::shared_ptr<pf::Label> UIDLabel;
    std::shared_ptr<pf::Label> phoneLabel;

    void updateUI();
    void layoutSubviews() override;

protected:
    MyTableViewHeadCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
};

class MyTableViewMessageCell;
// Both methods do nothing by default, so an implementer overrides only the taps it handles.
class MyTableViewMessageCellDelegate {
public:
    virtual ~MyTableViewMessageCellDelegate() = default;
    virtual void clickedMyDynamicButton(MyTableViewMessageCell& cell, pf::Button& button) {}
    virtual void clickedMyTalkButton(MyTableViewMessageCell& cell, pf::Button& button) {}
};

// The two halves with unread counts: feeds and chat.
class MyTableViewMessageCell : public pf::TableViewCell {
public:
    static std::shared_ptr<MyTableViewMessageCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                          const std::string& reuseIdentifier = "MyTableViewMessageCell");
    static double heightWithCell() { return 55; }

    std::shared_ptr<pf::ImageView> myDynamicIco;
    std::shared_ptr<pf::Label> myDynamicLabel;
    std::shared_ptr<pf::Button> myDynamicButton;
    std::shared_ptr<TipLabel> myDynamicTipLabel;
    std::shared_ptr<pf::ImageView> myTalkIco;
    std::shared_ptr<pf::Label> myTalkLabel;
    std::shared_ptr<pf::Button> myTalkButton;
    std::shared_ptr<TipLabel> myTalkTipLabel;
    std::shared_ptr<pf::View> line;
    // Weak: a tap after the delegate has expired is dropped.
    std::weak_ptr<MyTableViewMessageCellDelegate> delegate;

    // Empty, because the controller sets the numbers on the tip labels itself.
    void updateUI() {}
    void layoutSubviews() override;

protected:
    MyTableViewMessageCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    void build();
};

// A plain entry: icon and text with a disclosure arrow.
class MyTableViewCell : public pf::TableViewCell {
public:
    static std::shared_ptr<MyTableViewCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                   const std::string& reuseIdentifier = "MyTableViewCell");
    static double heightWithCell() { return 44; }

    pf::ImagePtr image;
    std::string title;

    void updateUI();
    void layoutSubviews() override;

protected:
    MyTableViewCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
};
