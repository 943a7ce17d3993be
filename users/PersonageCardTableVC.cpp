/*
 * Shows a person's card as six fixed rows, filled from one request made when the view loads.
 */
#include "users/PersonageCardTableVC.h"

#include "core/NetRequest.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "users/UserJson.h"

std::shared_ptr<PersonageCardTableVC> PersonageCardTableVC::create()
{
    return std::shared_ptr<PersonageCardTableVC>(new PersonageCardTableVC());
}

void PersonageCardTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    // The card is asked for once per load; there is no pull to refresh.
    requestCard();
}

void PersonageCardTableVC::requestCard()
{
    NetRequest().urlStr("circle/query_card", pf::Json{{"uid", userId}},
                        [tab = self<PersonageCardTableVC>()](const pf::Json& reply) {
                            // A reply whose ret is 0 is logged and dropped, and the card keeps
                            // what it showed before.
                            if (pf::json::intValue(reply, "ret") == 0) {
                                pf::Log::info("get-cardinfo failed!msg:%s", pf::json::describe(reply, "msg").c_str());
                                return;
                            }
                            // The whole reply becomes cardInfo, so each row reads its key from the
                            // top level of the reply.
                            tab->cardInfo = reply;
                            tab->tableView()->reloadData();
                        });
}

std::shared_ptr<pf::TableViewCell> PersonageCardTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                              const pf::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Value1, "Cell");
    struct Row {
        const char* title;
        const char* key;
    };
    // Title and reply key for each row, in order; row 4, for example, shows the localized 家乡 with
    // the reply's home_addr.
    static constexpr Row kRows[] = {{"姓名", "name"}, {"手机", "phone"},     {"QQ", "qq"},
                                    {"邮箱", "email"}, {"家乡", "home_addr"}, {"介绍", "desc"}};
    // A row outside the six gets back the plain cell.
    if (indexPath.row < 0 || indexPath.row >= 6)
        return cell;
    const Row& row = kRows[indexPath.row];
    // Row 2's title is never localized.
    cell->textLabel()->setText(indexPath.row == 2 ? std::string("QQ") : YTLocalizable::localized(row.title));
    // The QQ number is a number: a card without one shows 0.
    cell->detailTextLabel()->setText(indexPath.row == 2 ? std::to_string(pf::json::intValue(cardInfo, "qq"))
                                                        : userjson::shown(cardInfo, row.key));
    // Only the introduction wraps, up to three lines, which the 90-high row 5 leaves room for.
    cell->detailTextLabel()->setNumberOfLines(indexPath.row == 5 ? 3 : 1);
    return cell;
}
