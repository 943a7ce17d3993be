/*
 * Builds a row of action buttons for one reply, supplies the hooks its menu base class asks for,
 * and passes a chosen title to the delegate. initWithButtonTitles stores titles, delegate and
 * anchor before build, since build reads the titles and containerFrame reads the anchor. Each
 * button's tag is its index into titles, which the tap handler uses to find the title again.
 */
#include "reading/ReplyManagerView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<ReplyManagerView> ReplyManagerView::initWithButtonTitles(
    std::vector<std::string> titles, const std::weak_ptr<ReplyManagerViewDelegate>& delegate, pf::Point origin)
{
    std::shared_ptr<ReplyManagerView> menu(new ReplyManagerView());
    menu->titles = std::move(titles);
    menu->delegate = delegate;
    menu->viewOringin = origin;
    menu->build();
    return menu;
}

// Logs the result and returns it; with no superview, the parent's window offset and height count
// as zero.
pf::Point ReplyManagerView::originBesideRowButton(const pf::View& button)
{
    auto parent = button.superview();
    const pf::Point centre = button.center();
    const pf::Point parentOrigin = parent ? parent->convertPointToWindow({0, 0}) : pf::Point{};
    const double h = parent ? parent->frame().size.height : 0;
    // Example: a parent at window origin (0, 0), 44 high, with the button centred at (300, 22)
    // gives (300 + 10, 2 x 44 - 22 - 53) = (310, 13).
    const pf::Point origin = {centre.x - parentOrigin.x + 10, 2 * h - (centre.y - parentOrigin.y) - 53};
    auto g = [](double v) { return pf::decimalText(v, 6, std::chars_format::general); };
    pf::Log::info("origin {%s, %s}", g(origin.x).c_str(), g(origin.y).c_str());
    return origin;
}

void ReplyManagerView::build()
{
    const double count = static_cast<double>(titles.size());
    // The panel is exactly as wide as the buttons side by side: three titles make it 210 by 32.
    auto panel = pf::View::create({0, 0, kButtonWidth * count, kButtonHeight});
    auto divider = pf::Image::named("评论操作的分割线_查看话题.png");
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string& title = titles[i];
        auto button = pf::Button::create({kButtonWidth * static_cast<double>(i), 0, kButtonWidth, kButtonHeight});
        button->setTag(static_cast<int>(i));
        // Icons are found by the title as shown; a title without pictures shows none.
        button->setImage(pf::Image::named(title + "评论_查看话题.png"), pf::ControlState::Normal);
        button->setImage(pf::Image::named(title + "评论_查看话题_h.png"), pf::ControlState::Highlighted);
        button->setTitle(title, pf::ControlState::Normal);
        button->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
        button->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
        button->setTitleColor(pf::Color::lightGray(), pf::ControlState::Highlighted);
        button->setTitleEdgeInsets({0, 10, 0, 0});
        button->setBackgroundImage(pf::Image::named("评论操作的背景_查看话题.png"), pf::ControlState::Normal);
        button->setBackgroundImage(pf::Image::named("评论操作的背景_查看话题_h.png"), pf::ControlState::Highlighted);
        // Every button but the last gets a 1-point divider along its right edge.
        if (i + 1 < titles.size()) {
            auto line = pf::ImageView::create(divider);
            line->setFrame({kButtonWidth - 1, 9, 1, kButtonHeight});
            button->addSubview(line);
        }
        button->addTarget(pf::weakBind(self<ReplyManagerView>(),
                                       [](ReplyManagerView& menu, pf::Control& sender) {
                                           // The tag set above maps back to the title; an index
                                           // past the end of the list is dropped.
                                           const auto index = static_cast<std::size_t>(sender.tag());
                                           if (index < menu.titles.size())
                                               menu.chooseTitle(menu.titles[index]);
                                       }),
                          pf::ControlEvent::TouchUpInside);
        panel->addSubview(button);
    }
    setPanel(panel);
}

pf::Rect ReplyManagerView::containerFrame() const
{
    const pf::Size size = view->bounds().size;
    // Shifted left by the panel's width so that its top-right corner, not its top-left, sits at
    // viewOringin: a 210-wide panel anchored at (310, 13) spans x from 100 to 310.
    const pf::Rect frame{viewOringin.x - size.width, viewOringin.y, size.width, size.height};
    auto g = [](double v) { return pf::decimalText(v, 6, std::chars_format::general); };
    pf::Log::info("bgview frame {{%s, %s}, {%s, %s}}", g(frame.origin.x).c_str(), g(frame.origin.y).c_str(),
                  g(frame.size.width).c_str(), g(frame.size.height).c_str());
    return frame;
}

pf::Point ReplyManagerView::panelStart() const
{
    // The panel starts a full width to the right of where it rests, which is how it enters from
    // the right.
    return {view->bounds().size.width, 0};
}

pf::Color ReplyManagerView::backdropColor() const
{
    return pf::Color::clear();
}

unsigned ReplyManagerView::backdropEvents() const
{
    // Touches ending either inside or outside the clear backdrop both count.
    return pf::ControlEvent::TouchUpInside | pf::ControlEvent::TouchUpOutside;
}

void ReplyManagerView::decoratePanel()
{
    view->setCornerRadius(3);
    view->setBorderColor(pf::Color::gray());
    view->setBorderWidth(0.5);
    view->setClipsToBounds(true);
}

bool ReplyManagerView::report(const std::string& title)
{
    // Returns false when the delegate is gone, so the choice reaches nobody.
    auto target = delegate.lock();
    if (!target)
        return false;
    target->replyManagerView(*this, title);
    return true;
}
