#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"
#include "reading/QNCoreTextView.h"
#include "social/QNChat.h"

namespace pf {
class Button;
class ImageView;
class Label;
}  // namespace pf

// A message bubble: the signed-in user's own messages on the left, with the avatar at the left
// edge; MyMsgRightCell shows the other user's on the right.
class MyMsgLeftCell : public pf::TableViewCell, public QNCoreTextViewDelegate {
public:
    static std::shared_ptr<MyMsgLeftCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    // The row height of a measured record: its content and 40.
    static double heightFromChat(const QNChat& chat);

    QNChat chat;
    std::weak_ptr<pf::Button> headButton;
    std::weak_ptr<pf::Label> timeLabel;
    std::weak_ptr<pf::ImageView> msgView;
    std::weak_ptr<QNCoreTextView> contentTextView;

    void updateUI();
    void layoutSubviews() override;

protected:
    using pf::TableViewCell::TableViewCell;
    virtual void initSubviews();
};

class MyMsgRightCell : public MyMsgLeftCell {
public:
    static std::shared_ptr<MyMsgRightCell> create(pf::TableViewCellStyle style, const std::string& identifier);
    void layoutSubviews() override;

protected:
    using MyMsgLeftCell::MyMsgLeftCell;
    void initSubviews() override;
};
