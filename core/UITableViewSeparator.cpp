/*
 * Gives a table an empty, clear footer view, so separator lines stop after the last row.
 */
#include "core/UITableViewSeparator.h"

#include "platform/ui/TableView.h"

void UITableViewSeparator::bottomSeparatorHidden(pf::TableView& tableView)
{
    auto footer = pf::View::create();
    footer->setBackgroundColor(pf::Color::clear());
    tableView.setTableFooterView(footer);
}
