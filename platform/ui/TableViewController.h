#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace pf {

// A screen whose view is a table, and which is the table's data source and delegate: list
// screens derive from it and override the table methods they need.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static std::shared_ptr<TableViewController> create(TableViewStyle style = TableViewStyle::Plain);

    // The table (loading the view first).
    std::shared_ptr<TableView> tableView();
    TableViewStyle style() const { return style_; }
    // Whether the row picked before another screen was pushed loses its selection when this
    // screen comes back.
    bool clearsSelectionOnViewWillAppear = true;

    void loadView() override;
    void viewWillAppear(bool animated) override;

protected:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);

private:
    TableViewStyle style_;
    bool appearedOnce_ = false;
};

}  // namespace pf
