/*
 * Declares the card tab: the reply it keeps, its six rows and their heights.
 */
#pragma once

#include <memory>

#include "platform/foundation/Json.h"
#include "users/PersonageTableVC.h"

// A person's card: name, mobile, QQ, e-mail, home town and introduction, asked for once.
class PersonageCardTableVC : public PersonageTableVC {
public:
    static std::shared_ptr<PersonageCardTableVC> create();

    // Starts as an empty object, so rows drawn before the reply comes show nothing from it.
    pf::Json cardInfo = pf::Json::object();

    void viewDidLoad() override;
    void requestCard();

    int numberOfRowsInSection(pf::TableView& tableView, int section) override { return 6; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override
    {
        // Row 5 is the introduction, twice the usual height for its three lines.
        return indexPath.row == 5 ? 90 : 45;
    }

protected:
    PersonageCardTableVC() = default;
};
