#pragma once

#include <memory>
#include <string>

#include "core/QNVRefreshTableVC.h"
#include "platform/foundation/Json.h"

// A paged list that keeps no reply cache: every new screen starts empty and loads its first
// page, pages are appended as they come, and a successful pull-down replaces them. The items
// are the reply's dictionaries exactly as received; rows are 70 points high. A plain table
// screen with the two bands, not the list base: its separators are its own.
class UncachedPagedList : public RefreshBandsTableVC {
public:
    // The screens pushed from the list show a back button without a title.
    void viewDidLoad() override;

    // The items received so far (null until the first successful reply).
    pf::Json dataArray;

    std::size_t itemCount() const { return dataArray.is_array() ? dataArray.size() : 0; }
    const pf::Json& itemAt(std::size_t index) const;

    int numberOfRowsInSection(pf::TableView& tableView, int section) override
    {
        return static_cast<int>(itemCount());
    }
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 70; }

protected:
    UncachedPagedList() = default;
    // Sends one page request for the band `view`; on a "ret" that is not 0 the band ends, a
    // pull-down's items are replaced, the mark cleared, "list" appended and the table reloaded.
    // Otherwise the band shows "没有更多" ("not_have" 1) or the failure, and nothing changes.
    // A page asked before a pull-down that started since only ends its band.
    // `replyLog`, when given, logs the whole reply after it ("posts-list:" for the collection).
    void requestItems(RefreshBaseView& view, const std::string& action, const pf::Json& parameters,
                      const char* replyLog = nullptr);
    // The header's state changes and ends are only written to the log.
    void logHeaderStates();
};
