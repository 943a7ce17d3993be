#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

class AvatarUpload;
namespace pf {
class ImageView;
class Label;
}  // namespace pf

// A row of the profile: a caption with either the avatar or a value.
class MyProfileTableViewCell : public pf::TableViewCell {
public:
    static std::shared_ptr<MyProfileTableViewCell> create(pf::TableViewCellStyle style = pf::TableViewCellStyle::Default,
                                                          const std::string& reuseIdentifier = "MyProfileTableViewCell");
    std::shared_ptr<pf::Label> myLabel;
    std::shared_ptr<pf::Label> myValLabel;
    std::shared_ptr<pf::ImageView> myHeaderImage;
    // 1: the avatar row, 0: a value row.
    long cellType = 0;

    void initMyProfileCell();
    void layoutSubviews() override;

protected:
    MyProfileTableViewCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    void build();
};

// The signed-in user's avatar, name, phone, password and card: the avatar is changed here,
// the rest opens its edit screen.
class MyProfileTableViewController : public pf::TableViewController {
public:
    static std::shared_ptr<MyProfileTableViewController> create();

    std::map<std::string, std::string> userDic;
    std::shared_ptr<pf::ImageView> headerImage;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Copies the whole session store into `userDic`, which the rows show when they are built.
    void readStore();

    int numberOfSectionsInTableView(pf::TableView& tableView) override { return 3; }
    int numberOfRowsInSection(pf::TableView& tableView, int section) override { return section == 2 ? 1 : 2; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double heightForHeaderInSection(pf::TableView& tableView, int section) override { return 7; }
    double heightForFooterInSection(pf::TableView& tableView, int section) override { return 1; }
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    MyProfileTableViewController();

private:
    std::string stored(const char* key) const;
    std::shared_ptr<AvatarUpload> upload_;
};
