#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class Pindao;
class QNPindaoKindViewDelegate;
class RefreshFooterView;

// The channel square's kind page body: a narrow column of kinds and, beside it, the channels
// of the selected kind with a load-more footer.
//
// Channel pages come back in any order, so each selection (the same kind again too) takes a
// new token; a page is taken only for the token it was asked under and only when it starts
// where the list ends. One page is asked at a time per selection. The load-more footer ends
// 1.5 s after each pull, whatever the reply.
class QNPindaoKindView : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kFooterSeconds = 1.5;

    static std::shared_ptr<QNPindaoKindView> create(const pf::Rect& frame);
    ~QNPindaoKindView() override;

    const std::vector<std::shared_ptr<Pindao>>& pindaoKinds() const { return pindaoKinds_; }
    void setPindaoKinds(const std::vector<std::shared_ptr<Pindao>>& kinds);
    std::vector<std::shared_ptr<Pindao>> pindaoLists;
    std::string requestSign;
    std::string currentKindId;
    std::int64_t requestCount = 0;
    std::weak_ptr<QNPindaoKindViewDelegate> delegate;

    std::shared_ptr<pf::TableView> leftView() const { return leftView_; }
    std::shared_ptr<pf::TableView> rightView() const { return rightView_; }
    std::shared_ptr<RefreshFooterView> footer() const { return footer_; }

    void reloadRightTable();
    // Selects the kind of that row, as a tap does.
    void selectKindAtRow(int row);

    // The token of the current selection (0 before any); a request for a page asks for it
    // first and hands it back with the reply.
    std::uint64_t selectionToken() const { return selectionToken_; }
    // Marks a page of the current selection as asked for; false (ask nothing) while one is
    // still on its way.
    bool beginPageRequest(std::uint64_t token);
    // A reply to the page asked under `token` from `begin`: its "list" is appended when both
    // still match; in every case the column reloads.
    void takePage(std::uint64_t token, std::int64_t begin, const pf::Json& reply);

    // pf::TableViewDataSource / pf::TableViewDelegate
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    void layoutSubviews() override;

protected:
    explicit QNPindaoKindView(const pf::Rect& frame);

private:
    void setUp();
    void loadMore();
    void endFooter();

    std::vector<std::shared_ptr<Pindao>> pindaoKinds_;
    std::shared_ptr<pf::TableView> leftView_;
    std::shared_ptr<pf::TableView> rightView_;
    std::shared_ptr<RefreshFooterView> footer_;
    std::uint64_t selectionToken_ = 0;
    std::uint64_t inFlightToken_ = 0;
};
