/*
 * Shows a paged list of channels fetched from path(), twenty at a time. The offset of each request
 * is the number of rows already held. viewDidLoad asks for the first page and attaches a pull-up
 * footer whose pull asks for the next one. requestUsers ignores calls while loading_ is set, and
 * takePage clears it and appends each parsed record. Each row's follow button is bound to focus
 * and finds its channel through its tag, which holds the row index. The virtual hooks let a
 * subclass change the URL, colours, cell, height, row filling and record parsing while keeping the
 * paging.
 */
#include "channels/ShequPindaoTableVC.h"

#include "channels/PindaoCacher.h"
#include "channels/QNFocusTableCell.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/Pindao.h"
#include "core/QNAppSetting.h"
#include "core/QNNumberUtil.h"
#include "core/RefreshFooterView.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/UITableViewSeparator.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

std::shared_ptr<ShequPindaoTableVC> ShequPindaoTableVC::create()
{
    return std::shared_ptr<ShequPindaoTableVC>(new ShequPindaoTableVC());
}

ShequPindaoTableVC::~ShequPindaoTableVC()
{
    // The footer exists only once viewDidLoad has run, hence the check.
    if (footer)
        footer->free();
}

void ShequPindaoTableVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    auto table = tableView();
    footer = RefreshFooterView::footer();
    footer->setScrollView(table);
    // Each pull sends a request. Then, after kFooterSeconds, doneWithView reloads the table and
    // ends the footer, whatever the reply. The footer is captured weakly, so if it is gone by then
    // nothing happens.
    footer->setBeginRefreshingBlock(pf::weakBind(self<ShequPindaoTableVC>(), [](ShequPindaoTableVC& vc, RefreshBaseView& view) {
        vc.requestUsers();
        pf::Log::info("%s----开始进入刷新状态", "RefreshFooterView");
        // The footer ends a second after the pull, whatever the reply.
        pf::dispatchAfter(kFooterSeconds, vc.self<ShequPindaoTableVC>(),
                          [band = view.weakSelf<RefreshBaseView>()](ShequPindaoTableVC& list) {
                              if (auto footer = band.lock())
                                  list.doneWithView(*footer);
                          });
    }));
    // Separators are hidden both by the helper and by the separator style.
    UITableViewSeparator::bottomSeparatorHidden(*table);
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(backgroundColor());
    requestUsers();
}

std::string ShequPindaoTableVC::path() const { return ApiUrl::nowPindaoUrlStr(); }

pf::Color ShequPindaoTableVC::backgroundColor() const { return pf::Color::rgb255(247, 248, 248); }

std::shared_ptr<QNFocusTableCell> ShequPindaoTableVC::makeCell() const
{
    return ShequPindaoTableCell::create(cellIdentifier());
}

double ShequPindaoTableVC::rowHeight() const { return QNFocusTableCell::cellHeight(); }

std::shared_ptr<Pindao> ShequPindaoTableVC::channelFromItem(const pf::Json& item) const
{
    return Pindao::getPindaoByJson(item);
}

void ShequPindaoTableVC::requestUsers()
{
    // Only one page request is in flight at a time. A pull during a load sends nothing, but its
    // footer still ends after the delay.
    if (loading_)
        return;
    loading_ = true;
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    const pf::Json parameters = {{"app_kind", pf::Bundle::main().string("app_kind").value_or("")},
                                 {"uid", VelmoUtil::getUdidStr()},
                                 {"gps_lng", setting.longitudeStr()},
                                 {"gps_lat", setting.latitudeStr()},
                                 {"addr", setting.address()},
                                 {"day", "30"},
                                 {"begin", std::to_string(dataList.size())},
                                 {"plen", "20"}};
    NetRequest().urlStr(path(), parameters, pf::keepBind(self<ShequPindaoTableVC>(), [](ShequPindaoTableVC& vc, const pf::Json& reply) {
                            vc.takePage(reply);
                        }));
}

void ShequPindaoTableVC::takePage(const pf::Json& reply)
{
    // loading_ is cleared first on every reply, including failures, so the next pull can try
    // again.
    loading_ = false;
    pf::Log::info("search-users-list:%s", pf::json::describe(reply).c_str());
    // Only the presence of "ret" is checked, not its value.
    if (!reply.is_object() || !reply.contains("ret")) {
        pf::Log::info("load failed,msg:%s", pf::json::describe(reply, "msg").c_str());
    } else if (const pf::Json* list = pf::json::find(reply, "list"); list && list->is_array()) {
        for (const pf::Json& item : *list)
            if (auto pindao = channelFromItem(item))
                dataList.push_back(pindao);
    }
    // The table reloads even when nothing was added.
    tableView()->reloadData();
}

void ShequPindaoTableVC::doneWithView(RefreshBaseView& view)
{
    tableView()->reloadData();
    view.endRefreshing();
}

int ShequPindaoTableVC::numberOfRowsInSection(pf::TableView&, int) { return static_cast<int>(dataList.size()); }

double ShequPindaoTableVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) { return rowHeight(); }

std::shared_ptr<pf::TableViewCell> ShequPindaoTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                            const pf::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QNFocusTableCell>(tableView.dequeueReusableCellWithIdentifier(cellIdentifier()));
    if (!cell) {
        cell = makeCell();
        // The target is attached only when a cell is created, not when it is reused, so each cell
        // holds a single target. The row is identified through the tag that each fill updates.
        cell->concernBtn->addTarget(pf::weakBind(self<ShequPindaoTableVC>(), [](ShequPindaoTableVC& vc, pf::Control& button) {
                                        vc.focus(static_cast<pf::Button&>(button));
                                    }),
                                    pf::ControlEvent::TouchUpInside);
    }
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    // The entries are non-null because takePage pushes only non-null records.
    const Pindao& pindao = *dataList[static_cast<std::size_t>(indexPath.row)];
    cell->titleLabel->setText(pindao.name.value_or(""));
    cell->headImageView->setImageWithURL(
        ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pindao.imageId.value_or("0"))), 100, 200),
        pf::Image::named("频道默认图片.png"));
    cell->fansNum->setText(QNNumberUtil::shortStringByString(pindao.userNum.value_or("")));
    // In this list the topic count is today's post count, not the total.
    cell->topicNum->setText(QNNumberUtil::shortStringByString(pindao.todayPostNum.value_or("")));
    cell->concernBtn->setSelected(PindaoCacher::isFocused(TAVIMBO_PD, pindao.pindaoId.value_or("")));
    // focus reads this tag back as the row index.
    cell->concernBtn->setTag(indexPath.row);
    fillRow(*cell, pindao);
    return cell;
}

void ShequPindaoTableVC::fillRow(QNFocusTableCell& cell, const Pindao& pindao) const
{
    cell.content->setText(pindao.desc.value_or(""));
    // This list places the counts itself: the members sized to their text.
    cell.listLayout = [](QNFocusTableCell& row) {
        const pf::Size fans = row.fansNum->sizeThatFits({100, 13});
        row.fansNum->setFrame({103, 38, std::min(fans.width, 100.0), 13});
        row.topicIco->setFrame({row.fansNum->frame().maxX() + 10, 38, 13, 12});
        row.topicNum->setFrame({row.topicIco->frame().maxX() + 5, 38, 80, 13});
    };
    cell.setNeedsLayout();
}

void ShequPindaoTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Tapping a row outside dataList only clears the selection.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataList.size()))
        intoUserPage(dataList[static_cast<std::size_t>(indexPath.row)]->pindaoId.value_or(""));
}

void ShequPindaoTableVC::focus(pf::Button& button)
{
    // A tag outside the list is ignored.
    const std::int64_t row = button.tag();
    if (row < 0 || row >= static_cast<std::int64_t>(dataList.size()))
        return;
    const Pindao& pindao = *dataList[static_cast<std::size_t>(row)];
    // The selected state is treated as the follow state. The button changes before the cacher is
    // called. Unlike the kind page's row, following here does not require an id.
    if (button.isSelected()) {
        button.setSelected(false);
        PindaoCacher::unfollowChannel(pindao.pindaoId.value_or(""));
        return;
    }
    button.setSelected(true);
    PindaoCacher::followChannel(pindao);
}

void ShequPindaoTableVC::intoUserPage(const std::string& pindaoId)
{
    Screens::push("PindaoIndexViewController", {keys::pindaoId(pindaoId)}, self<ShequPindaoTableVC>());
}
