#include "users/RecentlyVisitTableCell.h"

#include "users/UserJson.h"

std::shared_ptr<RecentlyVisitTableCell> RecentlyVisitTableCell::create(pf::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
{
    std::shared_ptr<RecentlyVisitTableCell> cell(new RecentlyVisitTableCell(style, reuseIdentifier));
    // The avatar is a button without an action: it takes its touch, and only the rest of the
    // row opens the person.
    cell->build();
    return cell;
}

void RecentlyVisitTableCell::fillVisit(const pf::Json& visit)
{
    fill(userjson::shown(visit, "name"), userjson::shown(visit, "title"), userjson::valueOf(visit, "save_time"),
         pf::json::intValue(visit, "tx_id"));
}
