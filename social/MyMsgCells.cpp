/*
 * Builds the two chat bubble cells. Each create constructs a cell and then calls the virtual
 * initSubviews, which adds an avatar button, a time label, a stretchable bubble image and a
 * QNCoreTextView to the content view and keeps weak handles to them. The right cell reuses that
 * setup and only changes the bubble image and the time alignment. updateUI fills the subviews from
 * the cell's chat record and asks for layout. layoutSubviews then places them from chat.rect, the
 * measured text size, mirrored against the cell width in the right cell.
 */
#include "social/MyMsgCells.h"

#include "core/ApiUrl.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebImage.h"

namespace {

// Makes the named image stretchable with the 40 and 31 insets, so the bubble's corners keep their
// shape however large its frame grows; an image that cannot be loaded gives nullptr.
pf::ImagePtr bubble(const char* name)
{
    auto image = pf::Image::named(name);
    return image ? image->stretchable(40, 31) : nullptr;
}

}  // namespace

std::shared_ptr<MyMsgLeftCell> MyMsgLeftCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    // initSubviews runs here, after construction, because a virtual call from inside the
    // constructor would not reach MyMsgRightCell's override.
    std::shared_ptr<MyMsgLeftCell> cell(new MyMsgLeftCell(style, identifier));
    cell->initSubviews();
    return cell;
}

std::shared_ptr<MyMsgRightCell> MyMsgRightCell::create(pf::TableViewCellStyle style, const std::string& identifier)
{
    std::shared_ptr<MyMsgRightCell> cell(new MyMsgRightCell(style, identifier));
    cell->initSubviews();
    return cell;
}

// Adds 40 to the measured text height: a message 50 high gets a 90-high row.
double MyMsgLeftCell::heightFromChat(const QNChat& chat)
{
    return chat.rect.height() + 40;
}

void MyMsgLeftCell::initSubviews()
{
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto content = contentView();
    auto head = pf::Button::create();
    head->setCornerRadius(5);
    head->setClipsToBounds(true);
    auto time = pf::Label::create();
    time->setFont(pf::Font::systemFontOfSize(12));
    auto bubbleView = pf::ImageView::create(bubble("chat_left_bg.png"));
    bubbleView->setContentMode(pf::ContentMode::ScaleToFill);
    auto text = QNCoreTextView::create();
    // The cell itself handles the text view's delegate calls, through a weak pointer.
    text->setDelegate(weakSelf<QNCoreTextViewDelegate>());
    for (const std::shared_ptr<pf::View>& view :
         std::initializer_list<std::shared_ptr<pf::View>>{head, time, bubbleView, text})
        content->addSubview(view);
    // The members are weak, so only the content view's subview list can keep these views alive;
    // every later use locks them and skips the step if the lock fails.
    headButton = head;
    timeLabel = time;
    msgView = bubbleView;
    contentTextView = text;
}

void MyMsgRightCell::initSubviews()
{
    // Runs the whole left setup first, so both cells have the same four subviews; the right cell
    // then changes only the time alignment and the bubble image.
    MyMsgLeftCell::initSubviews();
    if (auto time = timeLabel.lock())
        time->setTextAlignment(pf::TextAlignment::Center);
    if (auto bubbleView = msgView.lock())
        bubbleView->setImage(bubble("chat_right_bg.png"));
}

void MyMsgLeftCell::updateUI()
{
    // Loads the avatar at size 100 from the record's image id, with the image named "nm" as
    // placeholder.
    if (auto head = headButton.lock())
        pf::setBackgroundImageWithURL(*head, ApiUrl::getImageUrlStrFromID(chat.userImageID, 100),
                                      pf::ControlState::Normal, pf::Image::named("nm"));
    if (auto time = timeLabel.lock())
        time->setText(chat.combinationCreateTime);
    if (auto text = contentTextView.lock()) {
        text->setRegularMatchArray(chat.regularMatchArray);
        // Nothing of the message this cell showed before may survive into this one.
        for (auto& sub : std::vector<std::shared_ptr<pf::View>>(text->subviews()))
            sub->removeFromSuperview();
    }
    // Each message has its own measured size, so the frames are set again in layoutSubviews rather
    // than kept from the cell's previous use.
    setNeedsLayout();
}

void MyMsgLeftCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // Only a cell that is exactly MyMsgLeftCell takes the left-hand frames; a subclass such as
    // MyMsgRightCell places its own views after the base layout.
    if (typeid(*this) != typeid(MyMsgLeftCell))
        return;
    const double w = chat.rect.width(), h = chat.rect.height();
    if (auto head = headButton.lock())
        head->setFrame({11, 4, 35, 35});
    if (auto time = timeLabel.lock())
        time->setFrame({56, 2, 160, 20});
    if (auto text = contentTextView.lock()) {
        // The text starts at x 66 and y 30. The bubble wraps it with 35 more width and 22 more
        // height: text 200 by 40 gets a bubble 235 by 62 at x 50, which is 16 left of the text and
        // 10 above it.
        text->setFrame({66, 30, w, h});
        text->layoutIfNeeded();
    }
    if (auto bubbleView = msgView.lock())
        bubbleView->setFrame({50, 20, w + 35, h + 22});
}

void MyMsgRightCell::layoutSubviews()
{
    pf::TableViewCell::layoutSubviews();
    // Everything is mirrored against the cell width W. With W 320 and text 200 wide, the text sits
    // at x 55, the bubble at x 35 and ends at 270, and the avatar spans 274 to 309, 11 from the
    // right edge.
    const double w = chat.rect.width(), h = chat.rect.height(), W = bounds().width();
    if (auto head = headButton.lock())
        head->setFrame({W - 46, 4, 35, 35});
    if (auto time = timeLabel.lock())
        time->setFrame({W - 216, 2, 160, 20});
    if (auto text = contentTextView.lock()) {
        text->setFrame({W - w - 65, 30, w, h});
        text->layoutIfNeeded();
    }
    if (auto bubbleView = msgView.lock())
        bubbleView->setFrame({W - w - 85, 20, w + 35, h + 22});
}
