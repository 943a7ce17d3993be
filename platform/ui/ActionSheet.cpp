/*
 * Builds a sheet of choices on ButtonOverlay and reports its life to a weakly held delegate.
 * create adds the buttons as destructive, then others, then cancel, and keeps the indices
 * addButtonWithTitle returns. buildPanel puts every button but cancel in one rounded group, puts
 * cancel in its own box below, and slides the panel up from the bottom edge. didPresent records
 * the sheet in a process-wide list of weak pointers, which visibleSheet reads newest first.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kMargin = 8;

std::vector<std::weak_ptr<ActionSheet>>& shownSheets()
{
    static std::vector<std::weak_ptr<ActionSheet>> list;
    return list;
}
}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title,
                                                 const std::weak_ptr<ActionSheetDelegate>& delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles)
{
    // Built with new because the constructor is protected, and std::make_shared cannot reach it.
    std::shared_ptr<ActionSheet> sheet(new ActionSheet());
    sheet->title_ = title;
    sheet->delegate = delegate;
    if (!destructiveButtonTitle.empty())
        sheet->destructiveIndex_ = sheet->addButtonWithTitle(destructiveButtonTitle);
    for (auto& t : otherButtonTitles) {
        int i = sheet->addButtonWithTitle(t);
        if (sheet->firstOther_ < 0)
            sheet->firstOther_ = i;
    }
    if (!cancelButtonTitle.empty())
        sheet->cancelIndex_ = sheet->addButtonWithTitle(cancelButtonTitle);
    return sheet;
}

void ActionSheet::showInView(const std::shared_ptr<View>&)
{
    present(nullptr);
}

std::shared_ptr<ActionSheet> ActionSheet::visibleSheet()
{
    auto& list = shownSheets();
    // Walks newest first, skipping entries whose sheet is gone or no longer visible; answers null
    // when none is up.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto s = it->lock(); s && s->isVisible())
            return s;
    return nullptr;
}

void ActionSheet::buildPanel()
{
    Rect b = bounds();
    double w = b.width() - 2 * kMargin;
    panel_ = View::create({kMargin, 0, w, 0});
    auto group = View::create({0, 0, w, 0});
    group->setBackgroundColor(Color::white(0.97));
    group->setCornerRadius(4);
    group->setClipsToBounds(true);
    panel_->addSubview(group);
    double y = 0;
    if (!title_.empty()) {
        auto label = makeLabel(title_, 13, false);
        label->setTextColor(Color::gray());
        Size s = label->sizeThatFits({w - 32, 0});
        label->setFrame({16, 14, w - 32, s.height});
        group->addSubview(label);
        // Leaves 14 above the label and 14 below it, so a label 16 high puts the first button at
        // 44.
        y = s.height + 28;
    }
    buttons_.assign(numberOfButtons(), nullptr);
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelIndex_)
            continue;
        auto button = makeButton(i, false, i == destructiveIndex_ ? Color::rgb255(255, 59, 48) : Color::rgb255(0, 122, 255));
        button->setFrame({0, y, w, kButtonHeight});
        group->addSubview(button);
        buttons_[i] = button;
        y += kButtonHeight;
    }
    group->setFrame({0, 0, w, y});
    // Cancel sits outside the group, kMargin below it. With a 16-high title, two other buttons and
    // cancel, the group is 132 high, cancel starts at 140 and y ends at 184.
    if (cancelIndex_ >= 0) {
        y += kMargin;
        auto button = makeButton(cancelIndex_, true, Color::rgb255(0, 122, 255));
        button->setFrame({0, y, w, kButtonHeight});
        button->setBackgroundColor(Color::white());
        button->setCornerRadius(4);
        panel_->addSubview(button);
        buttons_[cancelIndex_] = button;
        y += kButtonHeight;
    }
    // end rests kMargin above the bottom. The start frame is lowered by y + kMargin so its top
    // lies on the bottom edge, and it is set without animation even inside an enclosing block;
    // then the panel rises over 0.3 s.
    Rect end{kMargin, b.maxY() - y - kMargin, w, y};
    addSubview(panel_);
    Animation::performWithoutAnimation([&] { panel_->setFrame(end.offsetBy(0, y + kMargin)); });
    Animation::animateWithDuration(0.3, [p = panel_, end] { p->setFrame(end); });
}

void ActionSheet::touchesEnded(const TouchSet& touches)
{
    auto t = touches.anyObject();
    // The touch is read in the sheet's own coordinates. A touch outside the panel chooses cancel,
    // and when there is no cancel the tap does nothing.
    if (t && panel_ && !panel_->frame().contains(t->locationInView(this)) && cancelIndex_ >= 0)
        dismissWithClickedButtonIndex(cancelIndex_, true);
}

void ActionSheet::willPresent()
{
    if (auto d = delegate.lock())
        d->willPresentActionSheet(*this);
}

void ActionSheet::didPresent()
{
    auto& list = shownSheets();
    // Expired entries are pruned on each show, so the list does not grow with dead sheets.
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    list.push_back(std::static_pointer_cast<ActionSheet>(shared()));
}

void ActionSheet::clicked(int index)
{
    if (auto d = delegate.lock())
        d->clickedButtonAtIndex(*this, index);
}

void ActionSheet::willDismiss(int index)
{
    if (auto d = delegate.lock())
        d->willDismissWithButtonIndex(*this, index);
}

void ActionSheet::didDismiss(int index)
{
    if (auto d = delegate.lock())
        d->didDismissWithButtonIndex(*this, index);
}

}  // namespace pf
