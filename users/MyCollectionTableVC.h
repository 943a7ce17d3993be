#pragma once

#include <memory>

#include "users/UncachedPagedList.h"

namespace pf {
class Button;
}

// The topics the signed-in user collected, twenty at a time: a row opens the topic (or its web
// page), the round picture the page of the user it names.
class MyCollectionTableVC : public UncachedPagedList {
public:
    static std::shared_ptr<MyCollectionTableVC> create();

    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;
    void requestPost(RefreshBaseView& view);
    void txClicked(pf::Button& button);

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    MyCollectionTableVC() = default;
};
