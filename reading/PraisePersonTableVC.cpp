#include "reading/PraisePersonTableVC.h"

#include "core/ApiUrl.h"
#include "core/RefreshFooterView.h"
#include "core/RefreshHeaderView.h"
#include "core/Screens.h"
#include "core/TimeUtil.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<PraisePersonTableVC> PraisePersonTableVC::create()
{
    return std::shared_ptr<PraisePersonTableVC>(new PraisePersonTableVC());
}

void PraisePersonTableVC::viewDidLoad()
{
    QNVRefreshTableVC::viewDidLoad();
    tableView()->setSeparatorInset({0, 70, 0, 0});
    addHeader();
    addFooter();
}

void PraisePersonTableVC::beginRefreshing(RefreshBaseView& view)
{
    const pf::Json params = {{"support_id", postId},
                             {"praise_kind", "1"},
                             {"index", pageBegin(dataList.size())},
                             {"size", std::to_string(kPageSize)}};
    requestPage(view, ApiUrl::praiseUserListUrlStr(), params, "list",
                ApiUrl::praiseUserListUrlStr() + "#support_id:" + postId, [this](const pf::Json& rows, bool replace) {
                    if (replace)
                        dataList = pf::Json::array();
                    for (const pf::Json& row : rows)
                        dataList.push_back(row);
                });
}

int PraisePersonTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    return static_cast<int>(dataList.size());
}

double PraisePersonTableVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> PraisePersonTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                             const pf::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("RecentlyVisitTableCell");
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "RecentlyVisitTableCell");
        auto time = pf::Label::create({0, 0, 90, 20});
        time->setFont(pf::Font::systemFontOfSize(12));
        time->setTextAlignment(pf::TextAlignment::Right);
        cell->setAccessoryView(time);
    }
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return cell;
    const pf::Json& liker = dataList[static_cast<std::size_t>(indexPath.row)];
    cell->textLabel()->setText(pf::json::text(liker, "name").value_or(""));
    cell->detailTextLabel()->setText(pf::json::text(liker, "title").value_or(""));
    const pf::Json when(pf::json::intValue(liker, "praise_time"));
    if (auto time = std::dynamic_pointer_cast<pf::Label>(cell->accessoryView())) {
        time->setText(TimeUtil::getFriendlySimpleTime(when));
        time->setTextColor(TimeUtil::is24Inner(when) ? pf::Color::red() : pf::Color::darkGray());
    }
    cell->imageView()->setImageWithURL(ApiUrl::getImageUrlStrFromID(pf::json::intValue(liker, "img_id"), 100),
                                       pf::Image::named("nm"));
    return cell;
}

void PraisePersonTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList.size()))
        return;
    const pf::Json& liker = dataList[static_cast<std::size_t>(indexPath.row)];
    auto person = Screens::make("PersonageSlideVC",
                                ScreenArgs(pf::Json{{"userId", std::to_string(pf::json::intValue(liker, "uid"))}}));
    person->setTitle(pf::json::text(liker, "name").value_or(""));
    person->hidesBottomBarWhenPushed = true;
    if (auto nav = navigationController())
        nav->pushViewController(person, true);
}
