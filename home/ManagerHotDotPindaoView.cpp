/*
 * Edits the order and visibility of the home tabs. show lays out one tile per archived shown tab
 * in a four-column grid, with the hidden tabs in a scrolling area below it. A tile's delete button
 * moves its tab to the hidden archive and a tap on a hidden tile moves it back, each move
 * rewriting both archives at once. A long press drags a tile to a new place, and getNewList writes
 * the dragged order as the display archive. Each tile's tag mirrors its index in ivs, which slot
 * turns into a frame.
 */
#include "home/ManagerHotDotPindaoView.h"

#include <algorithm>
#include <cmath>

#include "core/YTLocalizable.h"
#include "home/QNVSlideSegmentController.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {
const pf::Color kHeadingText = pf::Color::rgb255(125, 129, 135);
const pf::Color kHeadingBackground = pf::Color::rgb255(235, 239, 240);
constexpr double kMoveDuration = 0.4;

// A 34-high grey strip, used as the heading of both the shown area and the hidden area.
std::shared_ptr<pf::Label> heading(double width, const std::string& text)
{
    auto label = pf::Label::create({0, 0, width, 34});
    label->setText(text);
    label->setFont(pf::Font::systemFontOfSize(13));
    label->setTextColor(kHeadingText);
    label->setBackgroundColor(kHeadingBackground);
    return label;
}
}  // namespace

std::shared_ptr<NaviPindaoView> NaviPindaoView::create(const pf::Rect& frame)
{
    auto tile = std::shared_ptr<NaviPindaoView>(new NaviPindaoView(frame));
    // The label is inset by 6 on every side, which leaves the corner free for the delete button.
    tile->titleLab = pf::Label::create({6, 6, frame.size.width - 12, frame.size.height - 12});
    tile->titleLab->setBorderWidth(0.5);
    tile->titleLab->setBorderColor(pf::Color::gray());
    tile->titleLab->setCornerRadius(5);
    tile->titleLab->setClipsToBounds(true);
    tile->titleLab->setTextAlignment(pf::TextAlignment::Center);
    tile->titleLab->setFont(pf::Font::systemFontOfSize(12));
    tile->addSubview(tile->titleLab);
    tile->delBtn = pf::Button::create({0, 0, 30, 30});
    tile->delBtn->setImage(pf::Image::named("x.png"), pf::ControlState::Normal);
    // Negative top and left insets push the cross toward the top-left corner of the 30-point
    // button.
    tile->delBtn->setImageEdgeInsets({-15, -15, 0, 0});
    tile->addSubview(tile->delBtn);
    return tile;
}

std::shared_ptr<NaviPindaoDelView> NaviPindaoDelView::create(const pf::Rect& frame)
{
    auto tile = std::shared_ptr<NaviPindaoDelView>(new NaviPindaoDelView(frame));
    tile->titleBtn = pf::Button::create({6, 6, frame.size.width - 12, frame.size.height - 12});
    tile->titleBtn->setBorderWidth(0.5);
    tile->titleBtn->setBorderColor(pf::Color::gray());
    tile->titleBtn->setCornerRadius(5);
    tile->titleBtn->setClipsToBounds(true);
    tile->titleBtn->setTitleColor(pf::Color::gray(), pf::ControlState::Normal);
    tile->titleBtn->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
    tile->titleBtn->setBackgroundColor(pf::Color::rgb255(239, 239, 239));
    tile->addSubview(tile->titleBtn);
    return tile;
}

std::shared_ptr<ManagerHotDotPindaoView> ManagerHotDotPindaoView::create(const pf::Rect& frame)
{
    auto editor = std::shared_ptr<ManagerHotDotPindaoView>(new ManagerHotDotPindaoView(frame));
    editor->setBackgroundColor(pf::Color::white());
    editor->addSubview(heading(frame.size.width, "   " + YTLocalizable::localized("长按拖动排序")));
    // Four columns with 2-point gaps inside a 10-point margin on each side: for a 320 width, (300
    // + 2) / 4 - 2 = 73.5.
    editor->PindaoTitleWidth = (frame.size.width - 20 + 2) * 0.25 - 2;
    return editor;
}

pf::Rect ManagerHotDotPindaoView::slot(std::size_t i) const
{
    const double w = PindaoTitleWidth;
    // Row-major grid with rows 42 apart below the 44-high top: index 5 lands in column 1, row 1,
    // at x = 10 + w + 2 and y = 86.
    return {10 + double(i % 4) * (w + 2), 44 + double(i / 4) * 42, w, 40};
}

std::shared_ptr<NaviPindaoView> ManagerHotDotPindaoView::makeTile(const NaviPindao& record, std::size_t index)
{
    auto tile = NaviPindaoView::create(slot(index));
    // The tag is the tile's index in ivs; longAction and updateUI depend on the two agreeing.
    tile->setTag(int(index));
    tile->titleLab->setText(record.name);
    tile->pindao = record;
    // Weak captures keep the tile's handlers from keeping the tile or the editor alive.
    std::weak_ptr<NaviPindaoView> weakTile = tile;
    tile->addGestureRecognizer(pf::LongPressGestureRecognizer::create(
        [weakEditor = weakSelf<ManagerHotDotPindaoView>()](pf::GestureRecognizer& g) {
            if (auto editor = weakEditor.lock())
                editor->longAction(static_cast<pf::LongPressGestureRecognizer&>(g));
        }));
    tile->delBtn->addTarget(
        [weakEditor = weakSelf<ManagerHotDotPindaoView>(), weakTile](pf::Control&) {
            auto editor = weakEditor.lock();
            auto t = weakTile.lock();
            if (editor && t)
                editor->clickedDelBtn(t);
        },
        pf::ControlEvent::TouchUpInside);
    return tile;
}

std::shared_ptr<NaviPindaoDelView> ManagerHotDotPindaoView::makeDelTile(const NaviPindao& record, std::size_t index)
{
    auto tile = NaviPindaoDelView::create(slot(index));
    tile->pindao = record;
    tile->titleBtn->setTitle(record.name, pf::ControlState::Normal);
    std::weak_ptr<NaviPindaoDelView> weakTile = tile;
    tile->titleBtn->addTarget(
        [weakEditor = weakSelf<ManagerHotDotPindaoView>(), weakTile](pf::Control&) {
            auto editor = weakEditor.lock();
            auto t = weakTile.lock();
            if (editor && t)
                editor->clickedAddBtn(t);
        },
        pf::ControlEvent::TouchUpInside);
    return tile;
}

void ManagerHotDotPindaoView::show()
{
    ivs.clear();
    // Tiles follow the archive's order and take tags 0, 1, 2 and so on.
    const auto display = NaviPindao::unarchiverDisplayList();
    for (std::size_t i = 0; i < display.size(); ++i) {
        auto tile = makeTile(display[i], i);
        addSubview(tile);
        ivs.push_back(tile);
    }
    updateDelButtons();
    displayDelView();
}

bool ManagerHotDotPindaoView::isLastPage(const NaviPindaoView& tile) const
{
    // Only tiles whose id makes a page count: with none of them left the home would open
    // empty, without its bar buttons or the editor to bring a tab back.
    if (!QNVSlideSegmentController::makesPage(tile.pindao))
        return false;
    // Counts the shown tiles that make a page; the tile itself is one of them, so a count of one
    // or less means it is the last.
    return std::ranges::count_if(ivs, [](const auto& t) { return QNVSlideSegmentController::makesPage(t->pindao); }) <= 1;
}

void ManagerHotDotPindaoView::updateDelButtons()
{
    // The hot-spot tab cannot be hidden, and neither can the last tab that makes a page.
    for (auto& tile : ivs)
        tile->delBtn->setHidden(tile->pindao.ID == "1" || isLastPage(*tile));
}

double ManagerHotDotPindaoView::hiddenAreaTop() const
{
    const double n = double(NaviPindao::unarchiverDisplayList().size());
    // The hidden area starts below the shown grid: 7 shown tabs take ceil(7 / 4) = 2 rows, which
    // gives 54 + 84 = 138.
    return 54 + 42 * std::ceil(n / 4);
}

void ManagerHotDotPindaoView::displayDelView()
{
    const auto hidden = NaviPindao::unarchiverDeleteList();
    // With nothing hidden, no scroll area is made.
    if (hidden.empty())
        return;
    const double W = bounds().size.width;
    const double top = hiddenAreaTop();
    // Any older scroll area is removed before a new one takes its place.
    if (scrollView)
        scrollView->removeFromSuperview();
    scrollView = pf::ScrollView::create({0, top, W, bounds().size.height - top});
    scrollView->setClipsToBounds(true);
    scrollView->setBackgroundColor(pf::Color::white());
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->addSubview(heading(W, "  " + YTLocalizable::localized("点击添加")));
    addSubview(scrollView);
    delIvs.clear();
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        auto tile = makeDelTile(hidden[i], i);
        scrollView->addSubview(tile);
        delIvs.push_back(tile);
    }
    // Content height grows by 42 for each full row of four: 5 hidden tiles give 86 + 42 = 128.
    scrollView->setContentSize({0, 86 + 42 * double(hidden.size() / 4)});
}

void ManagerHotDotPindaoView::clickedDelBtn(const std::shared_ptr<NaviPindaoView>& tile)
{
    // The delete button is already hidden on such a tile; this check also refuses the move here.
    if (isLastPage(*tile))
        return;
    tile->removeFromSuperview();
    // The hidden archive gains the tab before the display archive loses it, and both are rewritten
    // now.
    NaviPindao::archiveDeleteList(NaviPindao::arrAdd(NaviPindao::unarchiverDeleteList(), tile->pindao));
    NaviPindao::archiveDisplayList(NaviPindao::arrRemove(NaviPindao::unarchiverDisplayList(), tile->pindao));
    ivs.erase(std::remove(ivs.begin(), ivs.end(), tile), ivs.end());
    // The new hidden tile takes the next slot after the hidden tiles already there.
    auto hiddenTile = makeDelTile(tile->pindao, delIvs.size());
    delIvs.push_back(hiddenTile);
    // The tile is added only while the hidden area is showing; otherwise updatedisplayDelView
    // rebuilds the area from the archive.
    if (scrollView && scrollView->frame().size.height > 0)
        scrollView->addSubview(hiddenTile);
    updateDisplayView();
    updatedisplayDelView();
}

void ManagerHotDotPindaoView::clickedAddBtn(const std::shared_ptr<NaviPindaoDelView>& tile)
{
    tile->removeFromSuperview();
    NaviPindao::archiveDisplayList(NaviPindao::arrAdd(NaviPindao::unarchiverDisplayList(), tile->pindao));
    NaviPindao::archiveDeleteList(NaviPindao::arrRemove(NaviPindao::unarchiverDeleteList(), tile->pindao));
    delIvs.erase(std::remove(delIvs.begin(), delIvs.end(), tile), delIvs.end());
    // The returning tab's tile goes to the end of ivs, taking the next free slot in the grid.
    auto shown = makeTile(tile->pindao, ivs.size());
    addSubview(shown);
    ivs.push_back(shown);
    updateDisplayView();
    updatedisplayDelView();
}

void ManagerHotDotPindaoView::updateDisplayView()
{
    for (std::size_t i = 0; i < ivs.size(); ++i) {
        ivs[i]->setFrame(slot(i));
        ivs[i]->setTag(int(i));
    }
    updateDelButtons();
}

void ManagerHotDotPindaoView::updatedisplayDelView()
{
    const auto hidden = NaviPindao::unarchiverDeleteList();
    // When the last hidden tab comes back, the area shrinks to a zero frame instead of being
    // removed; a later hide sees the zero height and rebuilds it.
    if (hidden.empty()) {
        if (scrollView)
            scrollView->setFrame({});
        return;
    }
    if (!scrollView || scrollView->frame().size.height <= 0) {
        displayDelView();
        return;
    }
    const double top = hiddenAreaTop();
    scrollView->setFrame({0, top, bounds().size.width, bounds().size.height - top});
    // After a removal, hidden tiles are placed again from slot 0, closing the gap it left.
    for (std::size_t i = 0; i < delIvs.size(); ++i) {
        delIvs[i]->setFrame(slot(i));
        if (!delIvs[i]->superview())
            scrollView->addSubview(delIvs[i]);
    }
    scrollView->setContentSize({0, 86 + 42 * double(hidden.size() / 4)});
}

void ManagerHotDotPindaoView::longAction(pf::LongPressGestureRecognizer& recognizer)
{
    auto pressed = std::dynamic_pointer_cast<NaviPindaoView>(recognizer.view());
    if (!pressed)
        return;
    // from is read from the tag on every callback, so after a swap it follows the tile's new
    // index.
    from = pressed->tag();
    const pf::Point point = recognizer.locationInView(this);
    // Brought to the front so the dragged tile draws over the others.
    bringSubviewToFront(pressed);
    switch (recognizer.state()) {
    case pf::GestureState::Began:
        pf::Animation::animateWithDuration(kMoveDuration, [pressed] { pressed->setTransform(pf::AffineTransform::scale(1.5, 1.5)); });
        break;
    case pf::GestureState::Changed:
        pressed->setCenter(point);
        for (auto& tile : ivs) {
            // Entering another tile's frame moves the pressed tile to that index and shifts the
            // tiles between: dragging index 0 over index 2 leaves the order 1, 2, 0.
            if (tile->tag() != from && tile->frame().contains(point)) {
                to = tile->tag();
                ivs.erase(ivs.begin() + from);
                ivs.insert(ivs.begin() + to, pressed);
                updateUI();
                // Only one move per callback, since ivs has just changed under the loop.
                break;
            }
        }
        break;
    case pf::GestureState::Ended:
    case pf::GestureState::Cancelled:
    case pf::GestureState::Failed: {
        // A press the platform cancels settles the tile as an ended one does.
        const pf::Rect target = slot(std::size_t(pressed->tag()));
        pf::Animation::animateWithDuration(kMoveDuration, [pressed, target] {
            pressed->setTransform(pf::AffineTransform::identity());
            pressed->setFrame(target);
        });
        break;
    }
    default:
        break;
    }
}

void ManagerHotDotPindaoView::updateUI()
{
    for (std::size_t i = 0; i < ivs.size(); ++i) {
        // The dragged tile is skipped so it stays under the finger; the other tiles slide to their
        // new slots.
        if (ivs[i]->tag() != from) {
            const pf::Rect target = slot(i);
            auto tile = ivs[i];
            pf::Animation::animateWithDuration(kMoveDuration, [tile, target] { tile->setFrame(target); });
        }
        // Every tag is reset to its index, the dragged tile's included.
        ivs[i]->setTag(int(i));
    }
}

std::vector<NaviPindao> ManagerHotDotPindaoView::getNewList()
{
    std::vector<NaviPindao> list;
    for (auto& tile : ivs)
        list.push_back(tile->pindao);
    // Only the shown order is written; the hidden archive is left as it is.
    NaviPindao::archiveDisplayList(list);
    return list;
}
