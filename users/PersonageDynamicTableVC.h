#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "users/PersonageTableVC.h"

// A person's activity feed, fifteen a page, the cached first page painted at once; an item
// opens the topic it is about.
class PersonageDynamicTableVC : public PersonageTableVC {
public:
    static std::shared_ptr<PersonageDynamicTableVC> create();

    // The items (null until the table first asks).
    pf::Json dataList;

    std::string cacheKey() const;
    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 70; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    PersonageDynamicTableVC() = default;
};
