#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/QNLanguageItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The language picker: the languages the settings document offers, the stored one checked.
// Save stores the checked one and rebuilds the whole interface in it.
class QNSelectLanguageTableVC : public pf::ViewController,
                                public pf::TableViewDataSource,
                                public pf::TableViewDelegate {
public:
    static std::shared_ptr<QNSelectLanguageTableVC> create();

    std::vector<QNLanguageItem> dataList;
    std::shared_ptr<pf::TableView> tableView() const { return tableView_; }

    // Settings entry to language code ("zh" to "zh-Hans"); "" for an entry we do not offer.
    static std::string smallLanguageByNanoLanguage(const std::string& entry);
    // Language code to the row's text ("en" to "English"); "" for an unknown code.
    static std::string languageBySmallLanguage(const std::string& code);

    void viewDidLoad() override;
    void saveLanguage();
    // Dismisses the navigation controller the picker was presented in.
    void back();

    // pf::TableViewDataSource
    int numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& indexPath) override;
    // pf::TableViewDelegate
    void didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

protected:
    QNSelectLanguageTableVC() = default;

private:
    std::shared_ptr<pf::TableView> tableView_;
};
