/*
 * Builds the four posting-rule rows of the channel form and lets each one be ticked or unticked.
 * On "确定" it folds the ticked rows into one bit sum and a comma-joined title, hands both to the
 * delegate, and pops itself. viewDidLoad fills dataList with every row unticked,
 * didSelectRowAtIndexPath stores a ticked row's own bit in its value, and clickedOK adds those
 * values to the bits of currentValue that the rows don't cover.
 */
#include "channels/PindaoSettingTableVC.h"

#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/WeakBind.h"
#include "platform/text/Utf16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<PindaoSettingTableVC> PindaoSettingTableVC::create()
{
    return std::shared_ptr<PindaoSettingTableVC>(new PindaoSettingTableVC());
}

void PindaoSettingTableVC::viewDidLoad()
{
    pf::TableViewController::viewDidLoad();
    const std::string word = QNAppSetting::standardSetting().pindaoName();
    const std::string here = YTLocalizable::localized("在此");
    // Row order fixes each rule's bit: row n takes 1 << n, so the first row is 1 and the fourth is
    // 8, which are the bits kShownBits covers.
    const std::pair<const char*, const char*> rules[] = {
        {"匿名", "发表的话题自动匿名"},
        {"图片", "发表的话题需要包含图片"},
        {"语音", "发表的话题需要包含语音"},
        {"管理员", "发表的话题需要管理员权限"},
    };
    dataList.clear();
    for (int row = 0; row < 4; ++row) {
        PindaoSetting setting;
        setting.title = YTLocalizable::alone(rules[row].first);
        setting.desc = here + word + YTLocalizable::localized(rules[row].second);
        // Every opening starts unticked, also for a channel that has rules.
        setting.value = 0;
        dataList.push_back(setting);
    }
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::create(
        "确定", pf::BarButtonItemStyle::Done, pf::weakBind(self<PindaoSettingTableVC>(), &PindaoSettingTableVC::clickedOK)));
    tableView()->reloadData();
}

int PindaoSettingTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> PindaoSettingTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                              const pf::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "Cell");
    // An index outside dataList gets back the reused cell blank instead of reading past the
    // vector.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    const PindaoSetting& setting = dataList[indexPath.row];
    cell->textLabel()->setText(setting.title);
    cell->detailTextLabel()->setText(setting.desc);
    cell->detailTextLabel()->setTextColor(pf::Color::lightGray());
    cell->setAccessoryType(setting.value != 0 ? pf::TableViewCellAccessoryType::Checkmark
                                              : pf::TableViewCellAccessoryType::None);
    return cell;
}

void PindaoSettingTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    PindaoSetting& setting = dataList[indexPath.row];
    // Toggles the row: a ticked row drops to 0 and an unticked one takes its bit, so ticking row 2
    // stores 4. reloadData then redraws the checkmarks from these values.
    setting.value = setting.value != 0 ? 0 : (1 << indexPath.row);
    tableView.reloadData();
}

void PindaoSettingTableVC::clickedOK()
{
    // Clearing only the shown bits keeps an unshown rule. A currentValue of 18 (16|2) gives 16,
    // and ticking rows 0 and 2 then adds 1 and 4 for 21.
    settingValue = currentValue & ~kShownBits;
    std::string title = "  ";
    for (const PindaoSetting& setting : dataList) {
        settingValue += setting.value;
        if (setting.value != 0)
            title += setting.title + ",";
    }
    // The last character goes: the trailing comma, or with no rule one of the two blanks.
    const std::size_t units = pf::utf16::length(title);
    settingTitle = pf::utf16::substring(title, {0, units - 1});
    // The delegate hears the choice before the picker pops itself. With no delegate left, the
    // result stays only in settingTitle and settingValue.
    if (auto d = delegate.lock())
        d->pindaoSettingTableVC(*this, settingTitle, settingValue);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
