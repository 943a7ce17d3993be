#pragma once

#include "platform/ui/TableViewController.h"

#include <memory>

namespace pf {

class TabBarController;

// The list behind a tab bar's "更多" item: one row for each screen the bar has no room for,
// with its tab picture, title and badge. Tapping a row opens that screen on top of the list.
class MoreListViewController : public TableViewController {
public:
    static std::shared_ptr<MoreListViewController> create(const std::weak_ptr<TabBarController>& tab);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    MoreListViewController();

private:
    std::weak_ptr<TabBarController> tab_;
};

}  // namespace pf
