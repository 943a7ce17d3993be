/*
 * Shows the recommended-user list. A pull-down or pull-up runs requestUsers, which asks for 20
 * rows from pageBegin of the count held and merges the reply's "list" into dataList, replacing it
 * when the callback says so. Until the table first counts rows, dataList is null;
 * numberOfRowsInSection then fills it from the cached reply under urlCacherStr. Cells reuse the
 * person row with an untappable avatar, the name and the activity title. A row tap opens the
 * user's page by uid.
 */
#include "social/RecommendFriendTableVC.h"

#include "core/ApiUrl.h"
#include "core/QNAppSetting.h"
#include "core/RowAt.h"
#include "core/UIImageTint.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "social/SocialNavigation.h"

namespace {
constexpr const char* kCellIdentifier = "RecommendFriendTableCell";
}

std::shared_ptr<RecommendFriendTableCell> RecommendFriendTableCell::create(pf::TableViewCellStyle style,
                                                                           const std::string& identifier)
{
    // false: this row has no time label, and the badge takes the top right instead.
    auto cell = make<RecommendFriendTableCell>(style, identifier, false);
    // The badge is 75 x 18, flush with the top right of a screen-wide cell.
    cell->recommendIco = pf::Button::create({pf::kScreenWidth - 75, 0, 75, 18});
    cell->recommendIco->titleLabel()->setFont(pf::Font::systemFontOfSize(10));
    cell->recommendIco->setTitleColor(pf::Color::white(), pf::ControlState::Normal);
    // If the tinted image can't be had, the badge is left with no background.
    if (auto badge = UIImageTint::imageWithMobanThemeColor(pf::Image::named("社区_cell_commot_bg.png")))
        cell->recommendIco->setBackgroundImage(badge->stretchable(pf::EdgeInsets{0, 8, 0, 1}), pf::ControlState::Normal);
    cell->recommendIco->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Right);
    // The right-aligned title is shifted 5 points left, off the badge's right edge.
    cell->recommendIco->setTitleEdgeInsets({0, -5, 0, 5});
    const QNAppSetting& setting = QNAppSetting::standardSetting();
    cell->recommendIco->setTitle(setting.unfocusName() + YTLocalizable::localized("相同") + setting.pindaoName(),
                                 pf::ControlState::Normal);
    cell->contentView()->addSubview(cell->recommendIco);
    return cell;
}

std::string RecommendFriendTableCell::activityTitle(const pf::Json& item)
{
    const pf::Json* dynamic = pf::json::find(item, "dynamic");
    if (!dynamic || !dynamic->is_string())
        return "";
    // "dynamic" carries JSON inside a string, so it is parsed a second time: "{\"title\":\"Hi\"}"
    // gives "Hi", while plain "Hi" fails to parse and gives empty.
    const std::optional<pf::Json> parsed = pf::json::parse(dynamic->get_ref<const std::string&>());
    if (!parsed || !parsed->is_object())
        return "";
    const pf::Json* title = pf::json::find(*parsed, "title");
    return title ? pf::json::scalarText(*title).value_or("") : "";
}

std::shared_ptr<RecommendFriendTableVC> RecommendFriendTableVC::create()
{
    return std::shared_ptr<RecommendFriendTableVC>(new RecommendFriendTableVC());
}

std::string RecommendFriendTableVC::urlCacherStr() const
{
    // The cache key is the list URL plus "#uid:" and getUdidStr(), the same value each request
    // sends as uid.
    return ApiUrl::recommendFriendUrlStr() + "#uid:" + VelmoUtil::getUdidStr();
}

void RecommendFriendTableVC::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    addHeader();
    addFooter();
    // Separators start at 73, past the ring (which ends at 61) and just before the name labels at
    // 75.
    tableView()->setSeparatorInset({0, 73, 0, 0});
    tableView()->registerClass<RecommendFriendTableCell>(kCellIdentifier);
}

void RecommendFriendTableVC::beginRefreshing(RefreshBaseView& view)
{
    requestUsers(view);
}

void RecommendFriendTableVC::requestUsers(RefreshBaseView& view)
{
    // A null dataList counts as 0, so the first request asks from pageBegin(0).
    const std::size_t held = dataList.is_array() ? dataList.size() : 0;
    requestPage(view, ApiUrl::recommendFriendUrlStr(),
                pf::Json{{"uid", VelmoUtil::getUdidStr()}, {"begin", pageBegin(held)}, {"len", "20"}}, "list", urlCacherStr(),
                [this](const pf::Json& rows, bool replace) {
                    // A null list is rebuilt before appending. Non-object items are dropped, so
                    // every row read later is an object.
                    if (replace || !dataList.is_array())
                        dataList = pf::Json::array();
                    for (const auto& item : rows)
                        if (item.is_object())
                            dataList.push_back(item);
                });
}

int RecommendFriendTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    // The cached first page paints before the server answers.
    if (!dataList.is_array()) {
        // This runs once: afterwards dataList is an array, even if the cache held no rows.
        dataList = pf::Json::array();
        for (const auto& item : cachedRows(urlCacherStr(), "list"))
            if (item.is_object())
                dataList.push_back(item);
    }
    return static_cast<int>(dataList.size());
}

std::shared_ptr<pf::TableViewCell> RecommendFriendTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                                const pf::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<RecommendFriendTableCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const pf::Json& item = rowAt(dataList, indexPath.row);
    // nullptr: a tap on the avatar does nothing here; the row tap below opens the page.
    cell->showAvatar(item, nullptr);
    // A missing or null name shows as empty.
    cell->name->setText(pf::json::scalarText(item.value("name", pf::Json())).value_or(""));
    cell->msgLabel->setText(RecommendFriendTableCell::activityTitle(item));
    return cell;
}

void RecommendFriendTableVC::didSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Bounds are checked because the list may have changed since the row was drawn. The uid goes
    // as its describe text, so a number becomes its digits.
    if (dataList.is_array() && indexPath.row >= 0 && indexPath.row < static_cast<int>(dataList.size()))
        intoUserPage(pf::json::describe(dataList[indexPath.row], "uid"));
}

void RecommendFriendTableVC::intoUserPage(const std::string& userId)
{
    SocialNavigation::intoUserPage(self<RecommendFriendTableVC>(), userId);
}
