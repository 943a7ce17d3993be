#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "users/PersonageJsonTableVC.h"

// A person's activity feed, fifteen a page, the cached first page painted at once; an item
// opens the topic it is about.
class PersonageDynamicTableVC : public PersonageJsonTableVC {
public:
    static std::shared_ptr<PersonageDynamicTableVC> create();

    std::string cacheKey() const override;
    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 70; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    PersonageDynamicTableVC() = default;
};
