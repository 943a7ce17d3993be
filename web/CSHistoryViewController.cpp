/*
 * Shows the stored reading history as a table, with one row per entry and the list held in csList.
 * Rows are numbered by their place in csList. Selecting a row opens the topic or channel that the
 * entry's kind names, using the entry's id.
 */
#include "web/CSHistoryViewController.h"

#include "core/RecordText.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "core/YTLocalizable.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "web/CSHistory.h"
#include "web/CSHistoryViewCell.h"

namespace {
constexpr const char* kCellIdentifier = "CSHistoryViewCell";
}

std::shared_ptr<CSHistoryViewController> CSHistoryViewController::create()
{
    return std::shared_ptr<CSHistoryViewController>(new CSHistoryViewController());
}

void CSHistoryViewController::viewDidLoad()
{
    // An empty back title, so screens pushed from here show no text on their back button.
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    edgesForExtendedLayout = pf::RectEdge::None;
    // This first read fills csList before the table exists to ask for rows.
    csList = CSHistory::getCSHistors();
    tableView_ = pf::TableView::create(view()->bounds(), pf::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    tableView_->registerClass<CSHistoryViewCell>(kCellIdentifier);
    tableView_->setDataSource(self<pf::TableViewDataSource>());
    tableView_->setDelegate(self<pf::TableViewDelegate>());
    view()->addSubview(tableView_);
}

void CSHistoryViewController::viewWillAppear(bool animated)
{
    pf::ViewController::viewWillAppear(animated);
    // Read again on every appearance, so entries added while another screen was open show here.
    // The table is reloaded after the list is replaced, so row counts match it.
    csList = CSHistory::getCSHistors();
    tableView_->reloadData();
}

int CSHistoryViewController::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(csList.size());
}

std::shared_ptr<pf::TableViewCell> CSHistoryViewController::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                  const pf::IndexPath& indexPath)
{
    // The static cast holds because this identifier is registered for CSHistoryViewCell in
    // viewDidLoad.
    auto cell = std::static_pointer_cast<CSHistoryViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    // A row outside csList gets the dequeued cell unchanged.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(csList.size()))
        return cell;
    const pf::Json& log = csList[indexPath.row];
    // The title as it is: a number shows its digits, a missing or null one nothing.
    cell->tipsLabel->setText(RecordText::value(log, "title").value_or(""));
    const pf::Json* time = pf::json::find(log, "time");
    // An entry without a time shows an empty time label.
    cell->timeLabel->setText(time ? TimeUtil::getFriendlySimpleTime(*time) : std::string());
    return cell;
}

void CSHistoryViewController::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(csList.size()))
        return;
    const pf::Json& log = csList[indexPath.row];
    // The id as a format writes it: an entry without one opens "(null)", a null one "<null>".
    const std::string idText = pf::json::describe(log, "id");
    // A topic is pushed here with its title set. A channel goes through Screens::push. An entry of
    // any other kind opens nothing.
    if (CSHistory::isPostCS(log)) {
        auto page = Screens::make("PostViewController", {keys::postId(idText)});
        page->setTitle(YTLocalizable::localized("查看话题"));
        page->hidesBottomBarWhenPushed = true;
        // Without a navigation controller, the topic page is built but never shown.
        if (auto nav = navigationController())
            nav->pushViewController(page, true);
    } else if (CSHistory::isPindaoCS(log)) {
        Screens::push("PindaoIndexViewController", {keys::pindaoId(idText)}, shared());
    }
}
