#pragma once

namespace pf {
class TableView;
}

// Tables that end with their last row.
class UITableViewSeparator {
public:
    // An empty, clear footer view, so no separator lines are drawn below the last row.
    static void bottomSeparatorHidden(pf::TableView& tableView);
};
