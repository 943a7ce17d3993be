/*
 * A person's page: a header with the person's picture and name, a bar of five tab titles, and a
 * paging scroll view that holds the five lists side by side. Tapping a title or swiping the pages
 * sets the selected tab, and each tab's list is added as a child view controller the first time it
 * is selected. The scroll offset drives the indicator under the bar. The lists post up and down
 * notifications, which slide the bar and the pages over the header or back below it.
 */
#include "users/PersonageSlideVC.h"

#include <cmath>

#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "users/PersonageCardTableVC.h"
#include "users/PersonageDynamicTableVC.h"
#include "users/PersonageFocusTableVC.h"
#include "users/PersonageSlideBackgroundView.h"
#include "users/PersonageTopicTableVC.h"
#include "users/PersonageVisitorTableVC.h"
#include "users/UserNotifications.h"

// PersonageSlideBarItem

std::shared_ptr<PersonageSlideBarItem> PersonageSlideBarItem::create(const pf::Rect& frame)
{
    std::shared_ptr<PersonageSlideBarItem> item(new PersonageSlideBarItem(frame));
    item->build();
    return item;
}

PersonageSlideBarItem::PersonageSlideBarItem(const pf::Rect& frame) : pf::CollectionViewCell(frame) {}

// The label fills the content view and resizes with it; its background matches the cell's.
void PersonageSlideBarItem::build()
{
    const pf::Color background = pf::Color::rgb255(240, 241, 243);
    setBackgroundColor(background);
    titleLabel = pf::Label::create(contentView()->bounds());
    titleLabel->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    titleLabel->setBackgroundColor(background);
    titleLabel->setTextColor(pf::Color::rgb255(110, 114, 121));
    titleLabel->setFont(pf::Font::systemFontOfSize(14));
    titleLabel->setTextAlignment(pf::TextAlignment::Center);
    contentView()->addSubview(titleLabel);
}

// PersonageSlideVC

std::shared_ptr<PersonageSlideVC> PersonageSlideVC::initWithUserId(const std::optional<std::string>& userId)
{
    std::shared_ptr<PersonageSlideVC> page(new PersonageSlideVC());
    // A page opened with no id keeps an empty userId for the tabs and remembers in forNobody_ to
    // give the header none, which then asks for user "0".
    page->userId = userId.value_or("");
    page->forNobody_ = !userId;
    auto topics = PersonageTopicTableVC::create();
    topics->setTitle(YTLocalizable::alone("话题"));
    auto activity = PersonageDynamicTableVC::create();
    activity->setTitle(YTLocalizable::alone("动态"));
    auto channels = PersonageFocusTableVC::create();
    channels->setTitle(QNAppSetting::standardSetting().unfocusName());
    auto visitors = PersonageVisitorTableVC::create();
    visitors->setTitle(YTLocalizable::localized("访客"));
    auto card = PersonageCardTableVC::create();
    card->setTitle(YTLocalizable::localized("名片"));
    // This order is both the bar's order and the pages' order; index 0, the topics, is selected
    // first by reset().
    page->viewControllers_ = {topics, activity, channels, visitors, card};
    // Each tab gets the page's user id, which is empty for a page opened for nobody.
    for (const auto& tab : page->viewControllers_)
        tab->userId = page->userId;
    return page;
}

PersonageSlideVC::~PersonageSlideVC()
{
    // Removes the observations made in viewDidLoad, so later notifications no longer reach this
    // page.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void PersonageSlideVC::viewDidLoad()
{
    // The back item has an empty title, so pages pushed from here show a back button with no text.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto& center = pf::NotificationCenter::defaultCenter();
    // The lists post without a sender, so every personal page on the stack follows any of
    // them, the ones lower in the navigation stack included.
    center.observe<PersonageSlideVC>(self<PersonageSlideVC>(), usernotify::kPersonageUp, nullptr,
                                     [](PersonageSlideVC& page, const pf::Notification&) { page.personageTableVCUp(); });
    center.observe<PersonageSlideVC>(self<PersonageSlideVC>(), usernotify::kPersonageDown, nullptr,
                                     [](PersonageSlideVC& page, const pf::Notification&) { page.personageTableVCDown(); });

    auto root = view();
    root->setBackgroundColor(pf::Color::white());
    const pf::Rect bounds = root->bounds();
    const double w = bounds.width();
    // The header sits at the top, kHeaderHeight tall; the bar goes right under it and the pages go
    // under the bar.
    header = PersonageSlideBackgroundView::create({root->frame().x(), 0, w, kHeaderHeight},
                                                  forNobody_ ? std::nullopt : std::optional(userId));
    header->myVC = self<PersonageSlideVC>();
    root->addSubview(header);

    automaticallyAdjustsScrollViewInsets = false;
    edgesForExtendedLayout = pf::RectEdge::None;

    const double count = static_cast<double>(viewControllers_.size());
    segmentBarLayout = pf::CollectionViewFlowLayout::create();
    segmentBarLayout->setScrollDirection(pf::CollectionViewScrollDirection::Horizontal);
    // Each title cell gets an equal share of the width: with five tabs on a 320-wide view that is
    // 64 each.
    segmentBarLayout->setItemSize({w / count, kBarHeight});
    segmentBarLayout->setSectionInset({});
    segmentBarLayout->setMinimumLineSpacing(0);
    segmentBarLayout->setMinimumInteritemSpacing(0);
    segmentBar = pf::CollectionView::create({root->frame().x(), kHeaderHeight, w, kBarHeight}, segmentBarLayout);
    segmentBar->setBackgroundColor(pf::Color::white());
    segmentBar->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    segmentBar->registerClass<PersonageSlideBarItem>("PersonageSlideBarItem");
    segmentBar->setDataSource(self<pf::CollectionViewDataSource>());
    segmentBar->setDelegate(self<pf::CollectionViewDelegate>());
    auto line = pf::View::create({0, 33, w, 1});
    line->setBackgroundColor(pf::Color::white());
    line->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
    segmentBar->addSubview(line);
    root->addSubview(segmentBar);

    slideView = pf::ScrollView::create(
        {root->frame().x(), segmentBar->frame().maxY(), w, bounds.height() - kBarHeight});
    slideView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    slideView->setShowsHorizontalScrollIndicator(false);
    slideView->setShowsVerticalScrollIndicator(false);
    // Paging stops each swipe on a whole view width, the same width each tab's view gets in
    // setSelectedIndex.
    slideView->setPagingEnabled(true);
    slideView->setBounces(false);
    // The lists' refresh bands stay inside the content area, never over the bar.
    slideView->setClipsToBounds(true);
    slideView->setDelegate(self<pf::CollectionViewDelegate>());
    root->addSubview(slideView);

    // The indicator holder is one title wide and sits 1 above the bar's bottom edge;
    // scrollViewDidScroll slides it along the bar.
    indicatorBgView = pf::View::create({0, kBarHeight - 1.5 - 1, w / count, 1.5});
    indicatorBgView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
    indicatorBgView->setBackgroundColor(pf::Color::clear());
    indicator = pf::View::create({0, 0, indicatorBgView->frame().width(), 1.5});
    indicator->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin | pf::Autoresizing::FlexibleRightMargin);
    indicator->setBackgroundColor(QNAppSetting::standardSetting().themeColorOrDefault());
    indicatorBgView->addSubview(indicator);
    segmentBar->addSubview(indicatorBgView);

    reset();
}

void PersonageSlideVC::viewDidAppear(bool animated)
{
    pf::ViewController::viewDidAppear(animated);
    // Sideways only.
    slideView->setContentSize({view()->bounds().width() * static_cast<double>(viewControllers_.size()), 0});
}

void PersonageSlideVC::reset()
{
    // Clearing the selection first keeps setSelectedIndex(0) from returning early when 0 was
    // already selected, so the first tab is surely added and the pages scroll back to it.
    selectedIndex = kNoSelection;
    setSelectedIndex(0);
    scrollToViewWithIndex(0, false);
    // Reloading fills the bar's titles from the tabs.
    segmentBar->reloadData();
}

void PersonageSlideVC::setSelectedIndex(long index)
{
    // A repeated index, or one outside the tabs, is ignored.
    if (index == selectedIndex || index < 0 || index >= static_cast<long>(viewControllers_.size()))
        return;
    auto tab = viewControllers_[index];
    // A tab is added as a child only once, the first time it is selected. Its view is placed at
    // index times the page width, so on a 320-wide page tab 3 starts at x 960.
    if (!tab->parentViewController()) {
        addChildViewController(tab);
        const pf::Rect area = slideView->bounds();
        tab->view()->setFrame({static_cast<double>(index) * area.width(), area.y(), area.width(), area.height()});
        slideView->addSubview(tab->view());
        tab->didMoveToParentViewController(this);
    }
    selectedIndex = index;
}

void PersonageSlideVC::scrollToViewWithIndex(long index, bool animated)
{
    // The offset is the index times the visible width, which is where setSelectedIndex placed that
    // tab's view.
    slideView->setContentOffset({static_cast<double>(index) * slideView->frame().width(), 0}, animated);
}

int PersonageSlideVC::numberOfItemsInSection(pf::CollectionView&, int)
{
    return static_cast<int>(viewControllers_.size());
}

std::shared_ptr<pf::CollectionViewCell> PersonageSlideVC::cellForItemAtIndexPath(pf::CollectionView& collectionView,
                                                                                 const pf::IndexPath& indexPath)
{
    auto item = std::dynamic_pointer_cast<PersonageSlideBarItem>(
        collectionView.dequeueReusableCellWithReuseIdentifier("PersonageSlideBarItem", indexPath));
    if (item && indexPath.item() >= 0 && indexPath.item() < static_cast<int>(viewControllers_.size()))
        item->titleLabel->setText(viewControllers_[indexPath.item()]->title());
    return item;
}

bool PersonageSlideVC::shouldSelectItemAtIndexPath(pf::CollectionView&, const pf::IndexPath& indexPath)
{
    return indexPath.item() >= 0 && indexPath.item() < static_cast<int>(viewControllers_.size());
}

void PersonageSlideVC::didSelectItemAtIndexPath(pf::CollectionView&, const pf::IndexPath& indexPath)
{
    // Selecting adds the tab if needed before the jump; the jump is not animated, and the scroll
    // it causes runs scrollViewDidScroll as well.
    setSelectedIndex(indexPath.item());
    scrollToViewWithIndex(indexPath.item(), false);
}

void PersonageSlideVC::scrollViewDidScroll(pf::ScrollView& scrollView)
{
    // The bar shares this delegate; its own scrolling is ignored.
    if (&scrollView != slideView.get())
        return;
    const double contentWidth = scrollView.contentSize().width;
    // There is no width to divide by until viewDidAppear sets the content size.
    if (contentWidth <= 0)
        return;
    // With five tabs on a 320-wide view the content is 1600 wide; an offset of 160 gives 0.1,
    // which moves the holder to x 32, half a title along.
    const double fraction = scrollView.contentOffset().x / contentWidth;
    pf::Rect holder = indicatorBgView->frame();
    holder.origin.x = fraction * scrollView.frame().width();
    indicatorBgView->setFrame(holder);
    // Rounding up selects the next tab as soon as it starts to show: 0.1 × 5 = 0.5 rounds up to 1,
    // while an offset of 0 gives 0 and stays on the first tab.
    const long index = static_cast<long>(std::ceil(static_cast<float>(fraction * static_cast<double>(viewControllers_.size()))));
    if (index >= 0 && index < static_cast<long>(viewControllers_.size()))
        setSelectedIndex(index);
}

void PersonageSlideVC::moveBar(double barY)
{
    // Notifications can arrive before this page's view exists, and then there is nothing to move.
    if (!isViewLoaded())
        return;
    const pf::Rect bounds = view()->bounds();
    const pf::Rect bar{bounds.x(), barY, bounds.width(), kBarHeight};
    const pf::Rect area{bounds.x(), barY + kBarHeight, bounds.width(), bounds.height() - kBarHeight};
    // When the bar is already in place nothing is animated, so repeated notifications do not
    // restart the animation.
    if (segmentBar->frame() == bar && slideView->frame() == area)
        return;
    pf::AnimationOptions options;
    options.curve = pf::AnimationCurve::EaseOut;
    // The animation holds the page weakly; a page closed in the meantime is left alone.
    pf::Animation::animateWithDuration(0.3, 0, options, [bar, area, weak = weakSelf<PersonageSlideVC>()] {
        if (auto page = weak.lock()) {
            page->segmentBar->setFrame(bar);
            page->slideView->setFrame(area);
        }
    });
}

void PersonageSlideVC::personageTableVCUp()
{
    // The bar goes to the top, over the header, and the pages fill the rest of the view.
    moveBar(0);
}

void PersonageSlideVC::personageTableVCDown()
{
    // The bar returns to just below the header.
    moveBar(kHeaderHeight);
}

void PersonageSlideVC::back()
{
    // Asks the navigation controller to dismiss; without one, nothing happens.
    if (auto nav = navigationController())
        nav->dismissViewControllerAnimated(true);
}
