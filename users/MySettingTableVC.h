#pragma once

#include <memory>
#include <string>

#include "platform/services/SharingKit.h"
#include "platform/ui/TableViewController.h"

// Settings: share the application, empty the caches, and the language picker when the
// community offers languages.
class MySettingTableVC : public pf::TableViewController {
public:
    static std::shared_ptr<MySettingTableVC> create();
    // Characters of "share_tips" shared at most.
    static constexpr std::size_t kShareTipsUnits = 80;

    void viewDidLoad() override;
    // Offers the application to the five targets at once, its picture the kit's own made from
    // the logo's address; the kit's result becomes a toast ("分享成功", or "分享失败:" with its
    // description; nothing on a cancel).
    void shareMyApp();
    void removeCache();
    void selectLanguage();
    // The text shared: "share_tips" cut to 80 UTF-16 units, never through a character.
    static std::string shareText(const std::string& tips);
    // Removes the entries of the home's caches folder (none when it is a link or no folder);
    // links inside go, what they point at stays.
    static void emptyCachesFolder();

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int numberOfRowsInSection(pf::TableView& tableView, int section) override { return section == 0 ? 3 : 1; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override { return 44; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    MySettingTableVC();

private:
    void shareFinished(const pf::SharingKit::ShareResult& result);
};
