#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "users/PersonageJsonTableVC.h"

// The people who visited a person's page, fifteen a page, the cached first page painted at
// once; a row opens the visitor's own page, titled with the visitor's name.
class PersonageVisitorTableVC : public PersonageJsonTableVC {
public:
    static std::shared_ptr<PersonageVisitorTableVC> create();

    std::string cacheKey() const override;
    void viewDidLoad() override;
    void beginRefreshing(RefreshBaseView& view) override;

    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 70; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    PersonageVisitorTableVC() = default;
};
