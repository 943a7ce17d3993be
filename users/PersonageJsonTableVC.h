#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "users/PersonageTableVC.h"

// A personal page's tab whose items are the reply's dictionaries as received: fifteen a page,
// the first page kept in the reply cache under `cacheKey()` and painted from there before the
// first reply comes. The activity feed and the visitors are such tabs.
class PersonageJsonTableVC : public PersonageTableVC {
public:
    // The items (null until the table first asks).
    pf::Json dataList;

    virtual std::string cacheKey() const = 0;
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;

protected:
    PersonageJsonTableVC() = default;
    // Asks `action` for the page after the items held (the first on a pull-down): `parameters`
    // with "begin" and "plen" added; a page replaces or extends the items.
    void requestItems(RefreshBaseView& view, const std::string& action, pf::Json parameters);
    // The item of `row`, none when the row is past the items.
    const pf::Json* itemAt(int row) const;
};
