#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewController.h"

// What the three account edit screens share: a grouped table of one-field rows, the back
// arrow and "保存" in the bar, one request on save, and the way back to the profile.
class AccountEditTableVC : public pf::TableViewController {
public:
    // The profile's table, reloaded after a change (not kept alive).
    std::weak_ptr<pf::TableView> mtableView;

    void viewDidLoad() override;
    // Pops the screen when it is on a navigation controller, else dismisses it.
    void back();
    virtual void clickSave() = 0;

    // The stored value of `key` as "%@" writes it: "(null)" when the store has no such key.
    static std::string stored(const std::string& key);

protected:
    AccountEditTableVC() : pf::TableViewController(pf::TableViewStyle::Grouped) {}
    // After a change the server accepted: back to the profile, which shows it.
    void finishChange();
};
