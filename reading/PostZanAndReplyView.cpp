/*
 * Builds the bottom bar of the topic page: a hairline, a like button and a bordered reply button.
 * Both buttons send taps to clickedButton, which turns the sender's tag into "zan" or "reply" for
 * the delegate. The frames are worked out once in build from the bounds at creation, so later
 * frame changes don't move the buttons. build uses self<>() on the view, which is why it runs from
 * create after construction.
 */
#include "reading/PostZanAndReplyView.h"

#include "core/UIImageTint.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<PostZanAndReplyView> PostZanAndReplyView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<PostZanAndReplyView>(new PostZanAndReplyView(frame));
    view->build();
    return view;
}

PostZanAndReplyView::PostZanAndReplyView(const pf::Rect& frame)
    : pf::View(frame)
{
}

void PostZanAndReplyView::build()
{
    setBackgroundColor(pf::Color::white());
    // The width and height are read once here; every button frame below is derived from them.
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    auto line = pf::ImageView::create(pf::Rect{0, 0, W, 0.5});
    line->setImage(pf::Image::named("赞和评论_barLine_查看话题"));
    line->setBackgroundColor(pf::Color::lightGray());
    addSubview(line);

    // The like button starts at y 1, below the hairline, and is 50 wide and H − 1 tall.
    zanBtn = pf::Button::create({0, 1, 50, H - 1});
    // The tags 0 and 1 are all that clickedButton uses to tell the buttons apart. Changing them
    // breaks the mapping to "zan" and "reply".
    zanBtn->setTag(0);
    zanBtn->setImage(pf::Image::named("赞_tool_查看话题.png"), pf::ControlState::Normal);
    zanBtn->setImage(UIImageTint::imageWithMobanThemeColor(pf::Image::named("赞_tool_查看话题_s.png")),
                     pf::ControlState::Selected);
    zanBtn->addTarget(pf::weakBind(self<PostZanAndReplyView>(), &PostZanAndReplyView::clickedButton),
                      pf::ControlEvent::TouchUpInside);
    addSubview(zanBtn);

    // The reply button runs from x 50 to 10 points short of the right edge, inset 8 at top and
    // bottom. For example, W 320 and H 49 give {50, 8, 260, 33}.
    replyBtn = pf::Button::create({50, 8, W - 50 - 10, H - 16});
    replyBtn->setTag(1);
    replyBtn->setImage(pf::Image::named("铅笔_tool_查看话题.png"), pf::ControlState::Normal);
    replyBtn->setImageEdgeInsets({0, 10, 0, 0});
    replyBtn->setTitle(YTLocalizable::localized("回复楼主"), pf::ControlState::Normal);
    replyBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    replyBtn->setTitleColor(pf::Color::rgb255(135, 141, 152), pf::ControlState::Normal);
    // The title inset of 18 against the image inset of 10, with left alignment, keeps the title
    // just after the pencil icon.
    replyBtn->setTitleEdgeInsets({0, 18, 0, 0});
    replyBtn->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    replyBtn->setBorderWidth(1);
    replyBtn->setBorderColor(pf::Color::rgb255(223, 223, 223));
    replyBtn->setCornerRadius(5);
    replyBtn->setClipsToBounds(true);
    replyBtn->adjustsImageWhenHighlighted = false;
    replyBtn->addTarget(pf::weakBind(self<PostZanAndReplyView>(), &PostZanAndReplyView::clickedButton),
                        pf::ControlEvent::TouchUpInside);
    addSubview(replyBtn);
}

void PostZanAndReplyView::clickedButton(pf::Control& sender)
{
    // With no delegate a tap does nothing. The view never changes zanBtn's selected state itself.
    auto d = delegate.lock();
    if (!d)
        return;
    // A sender with any tag other than 0 or 1 is ignored.
    if (sender.tag() == 0)
        d->postZanAndReplyViewSelectedTitle(*this, "zan");
    else if (sender.tag() == 1)
        d->postZanAndReplyViewSelectedTitle(*this, "reply");
}
