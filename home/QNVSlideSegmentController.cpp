/*
 * Hosts the home tab's pages under a scrolling bar of titles. The bar (`segmentBar_`) and the
 * paging scroller (`slideView_`) are made on first use, with the controller as delegate of both;
 * `scrollViewDidScroll` reacts only to the scroller. It lights the title of the page being
 * scrolled to and selects that page. `setSelectedIndex` attaches a page as a child the first time
 * it is chosen and places its view at its slot in the scroller. `reset` returns to page 0 and
 * rebuilds the titles. The editor toggle at the bar's right end swaps in a page list built by
 * `vcArrByArr` from the editor's tab list.
 */
#include "home/QNVSlideSegmentController.h"

#include <cmath>

#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "home/ManagerHotDotPindaoView.h"
#include "home/NaviButton.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PlainText.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"

namespace {
// The bar's background, and also the background of every unlit title.
const pf::Color kBarColor = pf::Color::rgb255(225, 226, 229);
}

// The pages are only stored; nothing is attached until the view loads and `reset` selects one.
std::shared_ptr<QNVSlideSegmentController> QNVSlideSegmentController::initWithViewControllers(
    std::vector<std::shared_ptr<pf::ViewController>> pages)
{
    auto controller = std::shared_ptr<QNVSlideSegmentController>(new QNVSlideSegmentController());
    controller->viewControllers_ = std::move(pages);
    return controller;
}

std::shared_ptr<pf::ViewController> QNVSlideSegmentController::selectedViewController() const
{
    // `kNoSelection` is far past any index, so no selection returns nullptr.
    if (selectedIndex_ < 0 || selectedIndex_ >= std::int64_t(viewControllers_.size()))
        return nullptr;
    return viewControllers_[std::size_t(selectedIndex_)];
}

// The second check skips a page already in the requested state, so it never gets the same
// transition twice.
void QNVSlideSegmentController::passAppearance(const std::shared_ptr<pf::ViewController>& page, bool appearing)
{
    // Only while the container itself is on screen: otherwise its own appearance reaches the
    // pages whose views it holds.
    if (!isVisible() || page->isVisible() == appearing)
        return;
    // A non-animated begin and end pair, sent back to back.
    page->beginAppearanceTransition(appearing, false);
    page->endAppearanceTransition();
}

void QNVSlideSegmentController::setViewControllers(std::vector<std::shared_ptr<pf::ViewController>> pages)
{
    for (auto& page : viewControllers_) {
        // Only pages that were attached, that is selected at least once, are detached; the others
        // have no parent.
        if (page->parentViewController().get() == this) {
            passAppearance(page, false);
            page->view()->removeFromSuperview();
            page->removeFromParentViewController();
        }
    }
    viewControllers_ = std::move(pages);
    reset();
}

std::shared_ptr<pf::ScrollView> QNVSlideSegmentController::segmentBar()
{
    if (!segmentBar_) {
        // The bar is 32 narrower than the view, which leaves the right end for the editor toggle.
        segmentBar_ = pf::ScrollView::create({0, 0, view()->bounds().size.width - 32, kBarHeight});
        // The bar and the scroller share this delegate; `scrollViewDidScroll` tells them apart.
        segmentBar_->setDelegate(self<pf::ScrollViewDelegate>());
        segmentBar_->setCanCancelContentTouches(true);
        segmentBar_->setShowsHorizontalScrollIndicator(false);
        segmentBar_->setShowsVerticalScrollIndicator(false);
        segmentBar_->setBounces(false);
        // Titles are built here when the bar is made, and built again by every `reset`.
        setSegmentBarTitle();
    }
    return segmentBar_;
}

std::shared_ptr<pf::ScrollView> QNVSlideSegmentController::slideView()
{
    // The scroller fills the view below the bar and follows the view's size.
    if (!slideView_) {
        const pf::Rect v = view()->frame();
        const pf::Rect bar = segmentBar()->frame();
        slideView_ = pf::ScrollView::create(
            {v.origin.x, bar.origin.y + bar.size.height, v.size.width, v.size.height - bar.size.height});
        slideView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
        slideView_->setShowsHorizontalScrollIndicator(false);
        slideView_->setShowsVerticalScrollIndicator(false);
        // Paging stops the scroller only at whole page widths, which match the slots pages are
        // placed in.
        slideView_->setPagingEnabled(true);
        slideView_->setBounces(false);
        slideView_->setDelegate(self<pf::ScrollViewDelegate>());
    }
    return slideView_;
}

void QNVSlideSegmentController::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The toggle is positioned against the bar's frame, so it comes after the bar exists. `reset`
    // comes last, once the scroller is in the view.
    setupSubviews();
    setupSelectPindaoBtn();
    reset();
}

void QNVSlideSegmentController::viewWillAppear(bool)
{
    // Content width is one view width per page, for example 5 × 375 = 1875, so paging reaches
    // every slot.
    slideView()->setContentSize({view()->bounds().size.width * double(viewControllers_.size()), 0});
}

// Also run again when the editor closes, to add a freshly made scroller; the bar is only added
// again.
void QNVSlideSegmentController::setupSubviews()
{
    segmentBar()->setBackgroundColor(kBarColor);
    view()->setBackgroundColor(pf::Color::white());
    // `setSegmentBarTitle` and `paintTitle` read these colours.
    titleColor = pf::Color::rgb255(125, 129, 135);
    titleBackgroundColor = kBarColor;
    titleSelectedColor = pf::Color::white();
    // The lit title's background follows the app's theme colour.
    titleSelectedBackgroundCorlor = QNAppSetting::standardSetting().themeColorOrDefault();
    automaticallyAdjustsScrollViewInsets = false;
    edgesForExtendedLayout = pf::RectEdge::None;
    view()->addSubview(segmentBar());
    view()->addSubview(slideView());
}

void QNVSlideSegmentController::setupSelectPindaoBtn()
{
    // Worked example: W = 375 gives a bar 343 wide at x 0, so the background is at x 337, 38 wide,
    // and the button at x 331, 44 wide and 44 high.
    const pf::Rect bar = segmentBar()->frame();
    const double W = view()->bounds().size.width;
    const double right = bar.origin.x + bar.size.width;
    selectPindaoBtnBg = pf::ImageView::create(pf::Image::named("点击向上收起bg.png"));
    selectPindaoBtnBg->setFrame({right - 6, bar.origin.y, W - right + 6, bar.size.height});
    selectPindaoBtn = pf::Button::create({right - 12, bar.origin.y, W - right + 12, bar.size.height + 12});
    selectPindaoBtn->setImage(pf::Image::named("点击向下展开.png"), pf::ControlState::Normal);
    selectPindaoBtn->setImage(pf::Image::named("点击向上收起.png"), pf::ControlState::Selected);
    selectPindaoBtn->setImageEdgeInsets({-10, 10, 0, 0});
    // weakBind: the button does not keep the controller alive.
    selectPindaoBtn->addTarget(pf::weakBind(self<QNVSlideSegmentController>(),
                                            &QNVSlideSegmentController::clickedSelectPindaoBtn),
                               pf::ControlEvent::TouchUpInside);
    view()->addSubview(selectPindaoBtnBg);
    view()->addSubview(selectPindaoBtn);
}

void QNVSlideSegmentController::setSegmentBarTitle()
{
    // Titles are always rebuilt from scratch from the current pages.
    for (auto& title : titles)
        title->removeFromSuperview();
    titles.clear();
    const auto font = pf::Font::systemFontOfSize(15);
    const double width = view()->bounds().size.width;
    const double height = segmentBar_->bounds().size.height;
    // Buttons run left to right from x = 4, each its text width plus 20. Example: titles 30 and 60
    // wide give buttons at 4 and 54 and a content width of 134.
    float x = 4;
    for (std::size_t i = 0; i < viewControllers_.size(); ++i) {
        // The measure is bounded only by the view width; a height of 1000 does not limit a single
        // line.
        const double w = pf::plaintext::boundingSize(viewControllers_[i]->title(), font, {width, 1000}).width;
        auto button = NaviButton::create({x, 0, w + 20, height});
        button->gapEdgeInsets = {6, 4, 6, 4};
        button->setTitle(viewControllers_[i]->title(), pf::ControlState::Normal);
        button->lab->setTextColor(titleColor);
        button->lab->setBackgroundColor(titleBackgroundColor);
        segmentBar_->addSubview(button);
        // The tag and the captured index both equal the page index that `titleTapped` receives.
        button->setTag(int(i));
        button->addTarget(pf::weakBind(self<QNVSlideSegmentController>(),
                                       [tag = int(i)](QNVSlideSegmentController& c) { c.titleTapped(tag); }),
                          pf::ControlEvent::TouchUpInside);
        titles.push_back(button);
        x = float(x + w + 20);
    }
    // The first title is lit to match page 0, which `reset` selects.
    if (!titles.empty())
        paintTitle(0, true);
    // Content ends at the last button's right edge; a height of 0 keeps the bar from scrolling
    // vertically.
    segmentBar_->setContentSize({x, 0});
}

void QNVSlideSegmentController::paintTitle(std::size_t index, bool selected)
{
    if (index >= titles.size())
        return;
    titles[index]->lab->setTextColor(selected ? titleSelectedColor : titleColor);
    titles[index]->lab->setBackgroundColor(selected ? titleSelectedBackgroundCorlor : titleBackgroundColor);
}

void QNVSlideSegmentController::setSelectedIndex(std::int64_t index)
{
    // After `reset` the index is `kNoSelection`, which never equals a valid index, so selecting 0
    // always goes through.
    if (index == selectedIndex_)
        return;
    // An empty page list (every id skipped) selects nothing rather than a page that is not there.
    if (index < 0 || index >= std::int64_t(viewControllers_.size()))
        return;
    auto page = viewControllers_[std::size_t(index)];
    // A page is attached only once and then stays a child until the pages are replaced.
    if (!page->parentViewController()) {
        addChildViewController(page);
        const pf::Size size = slideView()->bounds().size;
        // The page's view goes into its slot: index 2 with a width of 375 lands at x 750.
        page->view()->setFrame({double(index) * size.width, 0, size.width, size.height});
        slideView()->addSubview(page->view());
        // Containment order: add the child, put its view in place, then tell it that it moved.
        page->didMoveToParentViewController(this);
        // A page made while the home is on screen (another tab first, or after the editor
        // rebuilt the pages) comes on screen now and hears so, as the first page did.
        passAppearance(page, true);
    }
    selectedIndex_ = index;
}

void QNVSlideSegmentController::scrollToViewWithIndex(std::int64_t index, bool animated)
{
    // Moving the offset calls `scrollViewDidScroll`, which lights the matching title and selects
    // its page.
    slideView()->setContentOffset({double(index) * slideView()->bounds().size.width, 0}, animated);
}

void QNVSlideSegmentController::reset()
{
    // Before the view loads, only the selection is cleared; `viewDidLoad` calls `reset` again.
    selectedIndex_ = kNoSelection;
    if (!isViewLoaded())
        return;
    // Page 0 is attached before the scroll, and the titles are rebuilt after it, so title 0 ends
    // up lit.
    setSelectedIndex(0);
    scrollToViewWithIndex(0, false);
    setSegmentBarTitle();
    segmentBar()->setContentOffset({0, 0});
}

void QNVSlideSegmentController::titleTapped(int tag)
{
    if (tag < 0 || tag >= int(viewControllers_.size()))
        return;
    // The delegate hears of the tap, with the bar and the page, before the page is selected.
    if (auto d = delegate.lock())
        d->slideSegment(*segmentBar(), viewControllers_[std::size_t(tag)]);
    setSelectedIndex(tag);
    scrollToViewWithIndex(tag, false);
}

void QNVSlideSegmentController::scrollViewDidScroll(pf::ScrollView& scrollView)
{
    // Scrolling the title bar changes no selection.
    if (&scrollView != slideView_.get())
        return;
    const double contentWidth = scrollView.contentSize().width;
    // With no pages the content width is 0, and dividing by it is avoided.
    if (contentWidth <= 0)
        return;
    // Worked in double and snapped to a whole page when within rounding, so a page at rest
    // lights its own title and not the next one.
    double c = scrollView.contentOffset().x / contentWidth * double(viewControllers_.size());
    if (std::abs(c - std::round(c)) < 1e-6)
        c = std::round(c);
    for (std::size_t i = 0; i < titles.size(); ++i)
        paintTitle(i, false);
    // Rounding up lights the page being moved toward: 1.01 and 1.5 both give 2.
    const auto k = std::int64_t(std::ceil(c));
    if (k >= 0 && k < std::int64_t(titles.size())) {
        paintTitle(std::size_t(k), true);
        const auto& title = titles[std::size_t(k)];
        // With the bar at x 0 of the view, these are positions on the bar. A title from 320 to 370
        // on a bar 343 wide scrolls the bar 27 further.
        const pf::Rect r = title->convertRectToView(title->bounds(), view().get());
        const double barWidth = segmentBar_->bounds().size.width;
        const pf::Point offset = segmentBar_->contentOffset();
        if (r.origin.x + r.size.width > barWidth)
            segmentBar_->setContentOffset({offset.x + r.origin.x + r.size.width - barWidth, offset.y}, true);
        else if (r.origin.x < 0)
            segmentBar_->setContentOffset({offset.x + r.origin.x, offset.y}, true);
    }
    // Selecting here attaches a page as soon as a drag starts toward it, so its view is ready
    // before it is fully on screen.
    if (k >= 0 && k < std::int64_t(viewControllers_.size()))
        setSelectedIndex(k);
}

void QNVSlideSegmentController::hudShowTextOnly(const std::string& text)
{
    // On the navigation controller's view when there is one, so the message covers the whole
    // screen; it hides itself after 3 seconds.
    auto host = navigationController() ? navigationController()->view() : view();
    auto hud = pf::ProgressHUD::showHUDAddedTo(host, true);
    hud->setMode(pf::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->margin = 10;
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 3.0);
}

void QNVSlideSegmentController::clickedSelectPindaoBtn()
{
    // With no saved tab list the toggle keeps its state and the editor does not open.
    if (NaviPindao::unarchiverDisplayList().empty()) {
        hudShowTextOnly(YTLocalizable::localized("没有读取到数据"));
        return;
    }
    // First tap: the editor opens over the pages, and the toggle and its background are raised
    // above it so they can still be tapped.
    if (!selectPindaoBtn->isSelected()) {
        selectPindaoBtn->setSelected(true);
        managerView = ManagerHotDotPindaoView::create(view()->bounds());
        view()->addSubview(managerView);
        managerView->show();
        view()->bringSubviewToFront(selectPindaoBtnBg);
        view()->bringSubviewToFront(selectPindaoBtn);
        return;
    }
    // Second tap: the pages are rebuilt from the editor's list before it is removed.
    selectPindaoBtn->setSelected(false);
    auto pages = vcArrByArr(managerView->getNewList());
    for (auto& page : viewControllers_)
        if (page->parentViewController().get() == this) {
            passAppearance(page, false);
            page->removeFromParentViewController();
        }
    // The old pages' views go away with the old scroller; clearing it makes `slideView()` build a
    // new one at the view's current size.
    slideView_->removeFromSuperview();
    slideView_ = nullptr;
    viewControllers_ = std::move(pages);
    setupSubviews();
    view()->bringSubviewToFront(selectPindaoBtnBg);
    view()->bringSubviewToFront(selectPindaoBtn);
    reset();
    // Set here as well, because no appearance follows.
    slideView()->setContentSize({view()->bounds().size.width * double(viewControllers_.size()), 0});
    managerView->removeFromSuperview();
    managerView = nullptr;
}

namespace {
// The screen of a home tab's page; empty for an id that makes none ("3", 1-99 but 1 and 2).
std::string pageScreen(const NaviPindao& tab)
{
    if (tab.ID == "1")
        return "HotDotPindaoTableVC";
    if (tab.ID == "2")
        return "HotNewInteractionTableVC";
    if (tab.ID == "-1")
        return "HotActivityPindaoTableVC2";
    if (tab.ID == "0")
        return "HotPhotoPindaoTableVC";
    // Ids are compared as text and only the rest are read as numbers, which is why "3" is tested
    // before the number.
    if (tab.ID != "3" && pf::json::intValue(pf::Json(tab.ID)) >= 100)
        return "HotGeneralPindaoTableVC";
    return "";
}
}  // namespace

bool QNVSlideSegmentController::makesPage(const NaviPindao& tab) { return !pageScreen(tab).empty(); }

// The result can be shorter than `list`, or empty: ids without a screen are skipped, and so is any
// screen `Screens::make` does not produce.
std::vector<std::shared_ptr<pf::ViewController>> QNVSlideSegmentController::vcArrByArr(const std::vector<NaviPindao>& list)
{
    std::vector<std::shared_ptr<pf::ViewController>> pages;
    for (const NaviPindao& tab : list) {
        const std::string screen = pageScreen(tab);
        if (screen.empty())
            continue;
        ScreenArgs args{keys::title(tab.name)};
        if (screen == "HotGeneralPindaoTableVC")
            args.set(keys::pindaoId, tab.ID);
        auto page = Screens::make(screen, args);
        if (!page)
            continue;
        // The title bar reads each page's `title()`.
        page->setTitle(tab.name);
        pages.push_back(page);
    }
    return pages;
}
