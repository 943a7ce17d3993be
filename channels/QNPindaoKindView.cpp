/*
 * Joins a kind column and a channel column in one view that is the data source and delegate of
 * both tables. Each callback tells them apart by comparing the table with `leftView_`.
 * `setPindaoKinds` fills the column, and selecting a kind takes a new token and asks the delegate
 * for the page from 0. The footer's pull calls `loadMore`, which asks from the current count. The
 * delegate is expected to check `selectionToken`/`beginPageRequest` before asking and to hand
 * replies to `takePage`, which keeps only pages that still fit.
 */
#include "channels/QNPindaoKindView.h"

#include "channels/QNPindaoKindCell.h"
#include "channels/QNPindaoKindViewDelegate.h"
#include "channels/QNPindaoListCell.h"
#include "core/Pindao.h"
#include "core/RefreshFooterView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"

namespace {
constexpr double kKindColumnWidth = 80;
constexpr double kKindRowHeight = 48;
constexpr double kChannelRowHeight = 86;
}  // namespace

std::shared_ptr<QNPindaoKindView> QNPindaoKindView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<QNPindaoKindView>(new QNPindaoKindView(frame));
    view->setUp();
    return view;
}

QNPindaoKindView::QNPindaoKindView(const pf::Rect& frame) : pf::View(frame) {}

QNPindaoKindView::~QNPindaoKindView()
{
    // The footer is freed here because it was attached to `rightView_` in `setUp`.
    if (footer_)
        footer_->free();
}

void QNPindaoKindView::setUp()
{
    // Both tables are wired to this view, so every data-source call below must branch on which
    // table asks.
    auto makeTable = [this](const pf::Rect& frame) {
        auto table = pf::TableView::create(frame, pf::TableViewStyle::Plain);
        table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
        table->setTableFooterView(pf::View::create());
        table->setDataSource(self<pf::TableViewDataSource>());
        table->setDelegate(self<pf::TableViewDelegate>());
        addSubview(table);
        return table;
    };
    const pf::Size size = bounds().size;
    leftView_ = makeTable({0, 0, kKindColumnWidth, size.height});
    leftView_->setRowHeight(kKindRowHeight);
    rightView_ = makeTable({kKindColumnWidth, 0, size.width - kKindColumnWidth, size.height});
    rightView_->setRowHeight(kChannelRowHeight);
    rightView_->setBackgroundColor(pf::Color::rgb255(247, 248, 248));
    // Adds 100 points of scroll room below the last channel; the other insets are kept.
    pf::EdgeInsets inset = rightView_->contentInset();
    inset.bottom = 100;
    rightView_->setContentInset(inset);

    footer_ = RefreshFooterView::footer();
    footer_->setScrollView(rightView_);
    // The refresh callback is bound weakly to the view, so the footer does not keep it alive.
    footer_->setBeginRefreshingBlock(
        pf::weakBind(self<QNPindaoKindView>(), [](QNPindaoKindView& view, RefreshBaseView&) { view.loadMore(); }));
}

void QNPindaoKindView::layoutSubviews()
{
    pf::View::layoutSubviews();
    const pf::Size size = bounds().size;
    leftView_->setFrame({0, 0, kKindColumnWidth, size.height});
    rightView_->setFrame({kKindColumnWidth, 0, size.width - kKindColumnWidth, size.height});
}

void QNPindaoKindView::setPindaoKinds(const std::vector<std::shared_ptr<Pindao>>& kinds)
{
    pindaoKinds_ = kinds;
    // An empty list does not reload the column.
    if (!pindaoKinds_.empty())
        leftView_->reloadData();
    // The first kind is selected once, for the first list that has one.
    if (requestCount == 0 && !pindaoKinds_.empty()) {
        leftView_->selectRowAtIndexPath({0, 0}, false, pf::TableViewScrollPosition::None);
        selectKindAtRow(0);
        requestCount += 1;
    }
}

void QNPindaoKindView::selectKindAtRow(int row)
{
    // Rows outside the kinds are ignored. A kind without an id selects "", and `loadMore` then
    // asks for nothing.
    if (row < 0 || row >= static_cast<int>(pindaoKinds_.size()))
        return;
    const std::string kindId = pindaoKinds_[row]->kindId.value_or("");
    requestSign = kindId;
    currentKindId = kindId;
    // A new selection, even of the same kind: whatever is still on its way is for the last one.
    ++selectionToken_;
    if (auto d = delegate.lock())
        d->pindaoKindViewClassIdIndex(*this, currentKindId, 0);
}

bool QNPindaoKindView::beginPageRequest(std::uint64_t token)
{
    // Only a page already on its way for this same token blocks a request, so a newer selection
    // may ask while an older page is pending. Before any selection both values are 0, so a request
    // under token 0 is refused.
    if (inFlightToken_ == token)
        return false;
    inFlightToken_ = token;
    return true;
}

void QNPindaoKindView::takePage(std::uint64_t token, std::int64_t begin, const pf::Json& reply)
{
    // A stale reply leaves the pending mark alone, since it belongs to a newer selection.
    const bool current = token == selectionToken_;
    if (current && inFlightToken_ == token)
        inFlightToken_ = 0;
    // The page is appended only when it starts at the current count. With 20 channels shown, a
    // reply from 20 is appended; a second reply from 20 is then dropped, because the list is
    // longer.
    if (current && begin == static_cast<std::int64_t>(pindaoLists.size())) {
        const pf::Json* list = reply.is_object() && reply.contains("list") ? &reply["list"] : nullptr;
        if (list && list->is_array())
            for (const auto& item : *list)
                if (auto pindao = Pindao::getPindaoByJson(item))
                    pindaoLists.push_back(pindao);
    }
    // The column reloads even for dropped replies.
    reloadRightTable();
}

void QNPindaoKindView::loadMore()
{
    // Nothing to ask with no kind selected; while this selection's page is on its way the
    // delegate asks nothing more.
    if (auto d = delegate.lock(); d && !currentKindId.empty())
        d->pindaoKindViewClassIdIndex(*this, currentKindId, static_cast<std::int64_t>(pindaoLists.size()));
    // The footer ends 1.5 s after the pull, whatever the reply (the reply says nothing of an end).
    pf::dispatchAfter(kFooterSeconds, self<QNPindaoKindView>(), [](QNPindaoKindView& view) { view.endFooter(); });
    pf::Log::info("%s----开始进入刷新状态", "RefreshFooterView");
}

void QNPindaoKindView::endFooter()
{
    if (footer_)
        footer_->endRefreshing();
}

void QNPindaoKindView::reloadRightTable() { rightView_->reloadData(); }

int QNPindaoKindView::numberOfRowsInSection(pf::TableView& tableView, int)
{
    if (&tableView == leftView_.get())
        return static_cast<int>(pindaoKinds_.size());
    // Each table has a single section, so `section` is not used.
    return static_cast<int>(pindaoLists.size());
}

std::shared_ptr<pf::TableViewCell> QNPindaoKindView::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                           const pf::IndexPath& indexPath)
{
    if (&tableView == leftView_.get()) {
        auto cell = QNPindaoKindCell::cellWithTableView(tableView);
        // A row outside the kinds is returned with its name unchanged.
        if (indexPath.row >= 0 && indexPath.row < static_cast<int>(pindaoKinds_.size()))
            cell->setPindaoKindName(pindaoKinds_[indexPath.row]->kindName.value_or(""));
        return cell;
    }
    auto cell = QNPindaoListCell::cellWithTableView(tableView);
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(pindaoLists.size()))
        cell->setPd(pindaoLists[indexPath.row]);
    return cell;
}

double QNPindaoKindView::heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath&)
{
    // Must agree with the row heights set in `setUp`: 48 for kinds, 86 for channels.
    return &tableView == leftView_.get() ? kKindRowHeight : kChannelRowHeight;
}

void QNPindaoKindView::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    if (&tableView == leftView_.get()) {
        // A tap on a kind goes through the same path as `selectKindAtRow`, so tapping the selected
        // kind again takes a new token and asks from 0.
        selectKindAtRow(indexPath.row);
        return;
    }
    // A tap on a row outside the loaded channels is ignored.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(pindaoLists.size()))
        return;
    if (auto d = delegate.lock())
        d->pindaoKindViewDidSelectedPindao(*this, pindaoLists[indexPath.row]);
}
