#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/PageSequence.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

class RefreshBaseView;
class RefreshHeaderView;
class RefreshFooterView;

// A table screen with the pull-down header and the pull-up footer, both funnelled into one hook
// (`beginRefreshing`), and a mark that tells a pull-down (replace the rows) from a pull-up
// (append them). The plain list screens stand on it as they are; the paged lists stand on
// QNVRefreshTableVC, which adds the list base's set-up and its page request.
class RefreshBandsTableVC : public pf::TableViewController {
public:
    ~RefreshBandsTableVC() override;

    std::shared_ptr<RefreshHeaderView> header;
    std::shared_ptr<RefreshFooterView> footer;
    // Set whenever the header starts; cleared by the subclass once a page has replaced its rows.
    bool isPullDownRefreshing = false;

    void viewDidLoad() override;
    // Binds a header to the table and starts it at once (the first page loads).
    void addHeader();
    void addFooter();
    // The hook: `view` (the header or the footer) started; the subclass sends its request.
    virtual void beginRefreshing(RefreshBaseView& view) {}

    // `begin` of a page request: "0" for a pull-down, else the rows held.
    std::string pageBegin(std::size_t rowsHeld) const;
    // What a band shows for a page reply whose "ret" is 0: "没有更多" when it says "not_have" 1,
    // else the failure text. Also for pages that are not table rows (the photo wall).
    static void showPageFailure(RefreshBaseView* view, const pf::Json& reply);

    // Whether `band` (this list's header or footer) may start now. A pull-down always goes, even
    // during a pull-up: the pull-up's page is dropped when it comes (`pageAnswered`). A pull-up
    // during a pull-down ends at once and asks nothing: its page would be one of the list the
    // pull-down replaces. For any list with the two bands, table or not.
    static bool mayStart(const RefreshBaseView& band, const RefreshBaseView* header);
    // Takes the reply of a page numbered by `numbers`: false when the list was started over
    // since the page was asked for; then the band `view` (if any) just ends and the reply is
    // dropped.
    static bool pageAnswered(PageSequence& numbers, const PageSequence::Ticket& ticket, RefreshBaseView* view);

protected:
    RefreshBandsTableVC() = default;
    // Every page request of the list is numbered here as it goes out, and its reply taken
    // through `pageAnswered` before it is used, so that a pull-down may go out while a pull-up's
    // page is on its way. `pageAsked` starts the list over while the pull-down mark is up.
    PageSequence pageNumbers;
    PageSequence::Ticket pageAsked() { return pageNumbers.ask(isPullDownRefreshing); }
    bool pageAnswered(const PageSequence::Ticket& ticket, RefreshBaseView* view)
    {
        return pageAnswered(pageNumbers, ticket, view);
    }

private:
    void keepFooterBelowHeader();
};

// The base of the paged lists: the bands above, separators that run from the left edge, and a
// page request that ends the band and keeps the first page in the reply cache. A list is then a
// data source, a cell and its request.
//
// A subclass calls `addHeader` (the first page loads at once) and usually `addFooter` in its
// `viewDidLoad`, after this one; its `beginRefreshing` sends the page request, most simply
// through `requestPage`.
class QNVRefreshTableVC : public RefreshBandsTableVC {
public:
    static std::shared_ptr<QNVRefreshTableVC> create();

    void viewDidLoad() override;

    // What a list does with a page: `replace` when it is the first page of a pull-down. It runs
    // while the reply keeps the list alive, so it may capture `this`.
    using PageRows = std::function<void(const pf::Json& rows, bool replace)>;
    // Sends `parameters` to `action` for the band `view` and, on a reply whose "ret" is not 0,
    // ends the band, stores the whole reply under `cacheKey` when it is a pull-down whose
    // `rowsKey` array is not empty (an empty `cacheKey`: never), clears the pull-down mark,
    // hands the rows on and reloads the table. Otherwise it logs "load failed,msg:" with the
    // reply's "msg" (when the list `logsFailedPage`), the band shows "没有更多" ("not_have" 1)
    // or the failure text, and rows and mark stay. A failed transfer counts as a failed reply.
    // A page asked before a pull-down that has started since only ends its band.
    void requestPage(RefreshBaseView& view, const std::string& action, const pf::Json& parameters,
                     const std::string& rowsKey, const std::string& cacheKey, PageRows apply);
    // The rows array of the reply stored under `cacheKey` (empty when none is stored).
    static pf::Json cachedRows(const std::string& cacheKey, const std::string& rowsKey);

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 1; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override { return 0; }
    void willDisplayCell(pf::TableView& tableView, pf::TableViewCell& cell, const pf::IndexPath& indexPath) override;

protected:
    QNVRefreshTableVC() = default;
    // Whether a failed page leaves its "msg" in the log.
    virtual bool logsFailedPage() const { return true; }

private:
    void pageReplied(RefreshBaseView* view, const pf::Json& reply, const std::string& rowsKey,
                     const std::string& cacheKey, const PageRows& apply);
};
