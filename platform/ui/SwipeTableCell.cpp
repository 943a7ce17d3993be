/*
 * A table row whose content slides left to uncover buttons. setUpSwipe builds the buttons behind
 * the content, a pan recognizer and an observer of the collapse notification; the pan moves
 * offset_, applyOffset moves the content view there, and layoutSubviews lays the buttons in from
 * the right edge. offset_ is the only open state, 0 closed down to -revealWidth() open, and isOpen
 * reads its sign. Button taps reach the delegate with the row's index path.
 */
#include "platform/ui/SwipeTableCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace pf {

std::shared_ptr<SwipeTableCell> SwipeTableCell::create(TableViewCellStyle style, const std::string& reuseIdentifier,
                                                       const std::weak_ptr<SwipeTableCellDelegate>& delegate,
                                                       const std::vector<std::string>& rightButtonTitles)
{
    auto cell = std::shared_ptr<SwipeTableCell>(new SwipeTableCell(style, reuseIdentifier));
    cell->setUpSwipe(delegate, rightButtonTitles);
    return cell;
}

SwipeTableCell::SwipeTableCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
}

void SwipeTableCell::setUpSwipe(const std::weak_ptr<SwipeTableCellDelegate>& newDelegate,
                                const std::vector<std::string>& titles)
{
    delegate = newDelegate;
    // The content covers the buttons until it slides away.
    contentView()->setBackgroundColor(Color::white());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto button = Button::create();
        button->setBackgroundColor(Color::rgb255(255, 59, 48));
        // A title equal to "Delete" gets normal and highlighted pictures in place of text.
        if (titles[i] == "Delete") {
            button->setImage(Image::named("删除_社区.png"), ControlState::Normal);
            button->setImage(Image::named("删除_社区_h.png"), ControlState::Highlighted);
        } else {
            button->setTitle(titles[i], ControlState::Normal);
            button->setTitleColor(Color::white(), ControlState::Normal);
        }
        const int index = static_cast<int>(i);
        std::weak_ptr<SwipeTableCell> weak = self<SwipeTableCell>();
        button->addTarget(
            [weak, index](Control&) {
                if (auto cell = weak.lock())
                    cell->buttonTapped(index);
            },
            ControlEvent::TouchUpInside);
        // Index 0 puts each button below the content view, so the buttons stay hidden until the
        // content slides away.
        insertSubview(button, 0);
        buttons_.push_back(button);
    }
    pan_ = PanGestureRecognizer::create([weak = weakSelf<SwipeTableCell>()](GestureRecognizer& g) {
        if (auto cell = weak.lock())
            cell->panned(static_cast<PanGestureRecognizer&>(g));
    });
    pan_->delegate = self<GestureRecognizerDelegate>();
    addGestureRecognizer(pan_);
    NotificationCenter::defaultCenter().observe<SwipeTableCell>(
        self<SwipeTableCell>(), kCollapseNotification, nullptr,
        [](SwipeTableCell& cell, const Notification&) { cell.setOpen(false); });
}

double SwipeTableCell::revealWidth() const
{
    // Example: three buttons give 3 × 80 + 2 × 1 = 242 points; no buttons give 0, so the row
    // cannot open.
    return buttons_.size() * kButtonWidth + (buttons_.empty() ? 0 : (buttons_.size() - 1) * kButtonGap);
}

void SwipeTableCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const Rect b = bounds();
    double x = b.size.width;
    // Walks from the last button so the last title sits at the right edge; two buttons land at x =
    // width − 80 and width − 161.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        x -= kButtonWidth;
        (*it)->setFrame({x, 0, kButtonWidth, b.size.height});
        x -= kButtonGap;
    }
    applyOffset();
}

void SwipeTableCell::applyOffset()
{
    Rect frame = contentView()->frame();
    frame.origin.x = offset_;
    contentView()->setFrame(frame);
}

void SwipeTableCell::setOpen(bool open, bool animated)
{
    // The state changes at once and only the content's movement is animated, so isOpen is already
    // right during the animation.
    offset_ = open ? -revealWidth() : 0;
    std::weak_ptr<SwipeTableCell> weak = self<SwipeTableCell>();
    if (animated)
        Animation::animateWithDuration(0.2, [weak] {
            if (auto cell = weak.lock())
                cell->applyOffset();
        });
    else
        applyOffset();
}

void SwipeTableCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    setOpen(false, false);
}

bool SwipeTableCell::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    if (&recognizer != pan_.get() || buttons_.empty())
        return true;
    const Point t = pan_->translationInView(this);
    // A drag at least as vertical as it is horizontal is refused, so the table scrolls instead.
    if (std::abs(t.x) <= std::abs(t.y))
        return false;
    // A closed row starts only on a leftward drag; an open one starts in either direction.
    return t.x < 0 || isOpen();
}

void SwipeTableCell::panned(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureState::Began:
        // Translation is measured from where the drag began, so the start offset is kept and each
        // Changed adds the translation to it, clamped between fully open and closed.
        dragStart_ = offset_;
        [[fallthrough]];
    case GestureState::Changed:
        offset_ = std::clamp(dragStart_ + pan.translationInView(this).x, -revealWidth(), 0.0);
        applyOffset();
        break;
    case GestureState::Ended:
    case GestureState::Cancelled: {
        // Release snaps to the nearer end: with 242 points of reveal, an offset of -130 opens and
        // -100 closes.
        setOpen(-offset_ > revealWidth() / 2);
        break;
    }
    default:
        break;
    }
}

void SwipeTableCell::buttonTapped(int index)
{
    auto d = delegate.lock();
    auto table = tableView();
    if (!d || !table)
        return;
    // Nothing is reported when the table has no index path for this cell.
    if (auto indexPath = table->indexPathForCell(*this))
        d->buttonTouchedOnCell(*this, *indexPath, index);
}

void SwipeTableCell::touchesBegan(const TouchSet& touches)
{
    // Decided when the touch begins and read when it ends, so a tap on an open row is withheld
    // from the base class entirely and just closes the row.
    closingTap_ = isOpen();
    if (!closingTap_)
        TableViewCell::touchesBegan(touches);
}

void SwipeTableCell::touchesEnded(const TouchSet& touches)
{
    if (closingTap_) {
        closingTap_ = false;
        setOpen(false);
        return;
    }
    TableViewCell::touchesEnded(touches);
}

}  // namespace pf
