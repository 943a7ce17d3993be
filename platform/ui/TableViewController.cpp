/*
 * Builds a table screen whose table is backed by the controller itself. loadView makes a
 * full-screen table that resizes with its parent and sets the controller as both its data source
 * and its delegate. viewWillAppear reloads the data the first time the screen appears. On later
 * appearances, if clearsSelectionOnViewWillAppear is set, it deselects every selected row instead.
 */
#include "platform/ui/TableViewController.h"

namespace pf {

std::shared_ptr<TableViewController> TableViewController::create(TableViewStyle style)
{
    return std::shared_ptr<TableViewController>(new TableViewController(style));
}

TableViewController::TableViewController(TableViewStyle style) : style_(style) {}

std::shared_ptr<TableView> TableViewController::tableView()
{
    // Yields null if the view that was set is not a TableView, so callers must check the result,
    // as viewWillAppear does.
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView()
{
    auto table = TableView::create(screenBounds(), style_);
    table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    auto self = std::static_pointer_cast<TableViewController>(shared());
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setView(table);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto table = tableView();
    if (!table)
        return;
    // The first appearance loads the rows. The selection is cleared only on later appearances,
    // because there is no selection to keep before the first load.
    if (!appearedOnce_) {
        appearedOnce_ = true;
        table->reloadData();
    } else if (clearsSelectionOnViewWillAppear) {
        for (const IndexPath& ip : table->indexPathsForSelectedRows())
            table->deselectRowAtIndexPath(ip, animated);
    }
}

}  // namespace pf
