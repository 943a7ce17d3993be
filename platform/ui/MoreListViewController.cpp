/*
 * Lists the screens that the tab controller keeps off its bar, one table row each, and passes a
 * tapped row back to the tab controller to be shown. The tab controller is held only weakly, so
 * once it is gone the list has zero rows and taps do nothing. Rows are reloaded each time the list
 * is about to appear, and the tab controller is told once the list has appeared.
 */
#include "platform/ui/MoreListViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"

namespace pf {

namespace {
constexpr const char* kCellIdentifier = "more";
}

// The constructor is protected and takes no tab controller, so the weak link is set here, after
// construction.
std::shared_ptr<MoreListViewController> MoreListViewController::create(const std::weak_ptr<TabBarController>& tab)
{
    std::shared_ptr<MoreListViewController> list(new MoreListViewController());
    list->tab_ = tab;
    return list;
}

// The rows start below the navigation bar and end above the tab bar.
MoreListViewController::MoreListViewController() : TableViewController(TableViewStyle::Plain)
{
    edgesForExtendedLayout = RectEdge::None;
}

int MoreListViewController::numberOfRowsInSection(TableView&, int)
{
    auto tab = tab_.lock();
    // Zero rows once the tab controller has been destroyed.
    return tab ? static_cast<int>(tab->moreViewControllers().size()) : 0;
}

std::shared_ptr<TableViewCell> MoreListViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = TableViewCell::create(TableViewCellStyle::Value1, kCellIdentifier);
    auto tab = tab_.lock();
    // `auto` deduces a value type, so the list is a local copy that stays fixed while this cell is
    // filled.
    auto screens = tab ? tab->moreViewControllers() : std::vector<std::shared_ptr<ViewController>>{};
    // A row outside the list gets the cell back without being filled.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(screens.size()))
        return cell;
    auto& screen = screens[indexPath.row];
    auto item = screen->tabBarItem();
    // The picture in the bar's unselected grey, as the bar itself would show it.
    auto image = item->image();
    cell->imageView()->setImage(image ? image->tinted(TabBar::appearance().unselectedColor) : nullptr);
    // An empty tab item title falls back to the screen's own title.
    cell->textLabel()->setText(item->title().empty() ? screen->title() : item->title());
    cell->detailTextLabel()->setText(item->badgeValue());
    cell->detailTextLabel()->setTextColor(Color::rgb255(255, 59, 48));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void MoreListViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto tab = tab_.lock())
        tab->selectFromMoreList(TabBarController::kMaxBarItems - 1 + indexPath.row);
}

void MoreListViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // Titles and badges may have changed while another screen was shown.
    tableView()->reloadData();
}

void MoreListViewController::viewDidAppear(bool animated)
{
    TableViewController::viewDidAppear(animated);
    // Reported only after the base class has run its own appearance steps.
    if (auto tab = tab_.lock())
        tab->moreListDidAppear();
}

}  // namespace pf
