/*
 * The language picker screen. viewDidLoad turns the settings' language entries into dataList rows
 * through kLanguages and checks each row whose code equals the stored user language. It then
 * builds a table with itself as data source and delegate. A tap moves the check to the tapped row,
 * and Save stores the checked code and has the app delegate rebuild the interface from its root.
 */
#include "core/QNSelectLanguageTableVC.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/QNAppSetting.h"
#include "core/UITableViewSeparator.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace {

// One reuse identifier, as every row uses the same default cell.
constexpr const char* kCellIdentifier = "QNSelectLanguageTableCell";

// The languages the settings document may offer: its entry, the code stored, the row's text.
struct Language {
    const char* entry;
    const char* code;
    const char* text;
};
// Serves both lookups: settings entry to stored code, and code to row text. Anything not listed
// maps to "".
constexpr Language kLanguages[] = {
    {"zh", "zh-Hans", "简体中文"},
    {"en", "en", "English"},
    {"bo", "bo-CN", "བོད་ཡིག"},
};

}  // namespace

std::shared_ptr<QNSelectLanguageTableVC> QNSelectLanguageTableVC::create()
{
    // The constructor is protected, so every picker comes from here already owned by a shared_ptr.
    return std::shared_ptr<QNSelectLanguageTableVC>(new QNSelectLanguageTableVC());
}

// Linear search returning the first match, e.g. "bo" gives "bo-CN".
std::string QNSelectLanguageTableVC::smallLanguageByNanoLanguage(const std::string& entry)
{
    for (const auto& language : kLanguages)
        if (entry == language.entry)
            return language.code;
    return {};
}

std::string QNSelectLanguageTableVC::languageBySmallLanguage(const std::string& code)
{
    for (const auto& language : kLanguages)
        if (code == language.code)
            return language.text;
    return {};
}

void QNSelectLanguageTableVC::viewDidLoad()
{
    navigationItem()->setBackBarButtonItem(pf::BarButtonItem::create("", pf::BarButtonItemStyle::Plain, nullptr));
    // The Save button reaches the picker through weakBind rather than owning it.
    navigationItem()->setRightBarButtonItem(
        pf::BarButtonItem::create(YTLocalizable::alone("保存"), pf::BarButtonItemStyle::Done,
                                  pf::weakBind(self<QNSelectLanguageTableVC>(), &QNSelectLanguageTableVC::saveLanguage)));

    // The stored language is read once here. Entries missing from kLanguages are skipped, so there
    // can be fewer rows than offered entries. A repeated entry gives a repeated row, and both rows
    // are checked when they match the stored code.
    const std::string stored = YTLocalizable::userLanguage();
    dataList.clear();
    for (const std::string& entry : QNAppSetting::standardSetting().languages()) {
        std::string code = smallLanguageByNanoLanguage(entry);
        if (code.empty())
            continue;
        dataList.push_back({code, code == stored});
    }

    // The rows start below the navigation bar rather than under it.
    edgesForExtendedLayout = pf::RectEdge::None;
    // The table fills the view and resizes with it.
    tableView_ = pf::TableView::create(view()->bounds(), pf::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    tableView_->setDataSource(self<pf::TableViewDataSource>());
    tableView_->setDelegate(self<pf::TableViewDelegate>());
    UITableViewSeparator::bottomSeparatorHidden(*tableView_);
    view()->addSubview(tableView_);
    // Reloaded only after dataList is complete, so the first layout already has every row.
    tableView_->reloadData();
}

int QNSelectLanguageTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    // One section, with one row per dataList item.
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> QNSelectLanguageTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                 const pf::IndexPath& indexPath)
{
    // Reuses a queued cell when there is one, otherwise creates one.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
    // A row outside dataList gets the cell back without text or checkmark being set.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    const QNLanguageItem& item = dataList[indexPath.row];
    // The row shows the language's own name, e.g. "en" shows "English".
    cell->textLabel()->setText(languageBySmallLanguage(item.language));
    cell->setAccessoryType(item.isSelected ? pf::TableViewCellAccessoryType::Checkmark
                                           : pf::TableViewCellAccessoryType::None);
    return cell;
}

void QNSelectLanguageTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    // Clearing every row first leaves exactly one checked after a tap, even when several started
    // checked.
    for (auto& item : dataList)
        item.isSelected = false;
    dataList[indexPath.row].isSelected = true;
    // The reload redraws the checkmarks from the new isSelected values.
    tableView.reloadData();
}

void QNSelectLanguageTableVC::saveLanguage()
{
    // With no row checked (the stored language is not offered and nothing was tapped) there
    // is nothing to change: the language stays as it is.
    auto selected = std::find_if(dataList.begin(), dataList.end(), [](const QNLanguageItem& i) { return i.isSelected; });
    if (selected == dataList.end())
        return;
    // The code is stored first, so the rebuilt interface comes up in the new language. The rebuild
    // asks for no advert.
    YTLocalizable::setUserlanguage(selected->language);
    // Without an app delegate, the language is stored but the screens are not rebuilt.
    if (auto app = AppDelegate::sharedDelegate())
        app->toRootViewControllerWithIsGotoAd(false);
}

void QNSelectLanguageTableVC::back()
{
    // Animated dismissal of what presented the picker.
    dismissViewControllerAnimated(true);
}
