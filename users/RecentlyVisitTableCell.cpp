#include "users/RecentlyVisitTableCell.h"

#include "platform/ui/Button.h"
#include "users/UserJson.h"

std::shared_ptr<RecentlyVisitTableCell> RecentlyVisitTableCell::create(pf::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
{
    std::shared_ptr<RecentlyVisitTableCell> cell(new RecentlyVisitTableCell(style, reuseIdentifier));
    cell->build();
    // The row itself opens the person; the avatar has no action of its own.
    cell->head->setUserInteractionEnabled(false);
    return cell;
}

void RecentlyVisitTableCell::fillVisit(const pf::Json& visit)
{
    fill(userjson::shown(visit, "name"), userjson::shown(visit, "title"), userjson::valueOf(visit, "save_time"),
         pf::json::intValue(visit, "tx_id"));
}
