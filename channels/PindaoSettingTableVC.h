#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PindaoSetting.h"
#include "platform/ui/TableViewController.h"

class PindaoSettingTableVC;

// Receives the rules chosen in the picker.
class PindaoSettingDelegate {
public:
    virtual ~PindaoSettingDelegate() = default;
    virtual void pindaoSettingTableVC(PindaoSettingTableVC& picker, const std::string& title, std::int32_t value) {}
};

// The posting rules of a channel being created or edited: four rules to tick, each a bit of
// the channel's `k_status`. "确定" hands back the rule text and the bit sum.
class PindaoSettingTableVC : public pf::TableViewController {
public:
    static std::shared_ptr<PindaoSettingTableVC> create();

    std::vector<PindaoSetting> dataList;
    std::int32_t settingValue = 0;
    std::string settingTitle;
    std::weak_ptr<PindaoSettingDelegate> delegate;
    // The channel's rules when the picker opens. The rows start unticked whatever they are, but
    // a bit the picker does not show (protected, 16) is handed back as it was: saving the form
    // must not clear a rule the screen never offered.
    std::int32_t currentValue = 0;

    void viewDidLoad() override;
    void clickedOK();

    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 50; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    static constexpr std::int32_t kShownBits = 1 | 2 | 4 | 8;

protected:
    PindaoSettingTableVC() : pf::TableViewController(pf::TableViewStyle::Plain) {}
};
