/*
 * Lists the channels a person follows and lets the viewer follow or unfollow each one.
 * beginRefreshing fetches the whole list in one reply, builds a Pindao for each usable entry and
 * keeps them in dataList, which stays empty until the first reply. Each row's button carries its
 * row as its tag; focus looks up the channel by that tag and records the change in the viewer's
 * own channel store, which is then sent to the network. Tapping a row opens the channel's page.
 */
#include "core/ScreenKeys.h"
#include "users/PersonageFocusTableVC.h"

#include "channels/PindaoCacher.h"
#include "channels/QNFocusTableCell.h"
#include "core/ApiUrl.h"
#include "core/Pindao.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "users/UserNavigation.h"

std::shared_ptr<PersonageFocusTableVC> PersonageFocusTableVC::create()
{
    return std::shared_ptr<PersonageFocusTableVC>(new PersonageFocusTableVC());
}

bool PersonageFocusTableVC::isFocused(const Pindao& pindao)
{
    // Looks the channel up by id among the viewer's stored channels under TAVIMBO_PD; a channel
    // with no id is looked up by an empty one.
    return PindaoCacher::isFocused(TAVIMBO_PD, pindao.pindaoId.value_or(""));
}

void PersonageFocusTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    auto table = tableView();
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(pf::Color::rgb255(243, 245, 246));
    addHeader();
}

void PersonageFocusTableVC::beginRefreshing(RefreshBaseView& view)
{
    // The whole list comes in one reply; nothing of it is cached (no cache key).
    requestPage(view, "pindao/user_pindaolist2", pf::Json{{"uid", userId}}, "list", "",
                [this](const pf::Json& rows, bool replace) {
                    // A refresh, or the first reply, starts a new list; any other page adds to it.
                    if (replace || !dataList)
                        dataList.emplace();
                    // Entries that are not objects, or that getPindaoByJson turns down, are
                    // skipped, so there can be fewer rows than entries.
                    for (const auto& item : rows)
                        if (item.is_object())
                            if (auto pindao = Pindao::getPindaoByJson(item))
                                dataList->push_back(pindao);
                });
}

int PersonageFocusTableVC::numberOfRowsInSection(pf::TableView&, int)
{
    // With no list yet there are no rows.
    return dataList ? static_cast<int>(dataList->size()) : 0;
}

double PersonageFocusTableVC::heightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&)
{
    return QNFocusTableCell::cellHeight();
}

std::shared_ptr<pf::TableViewCell> PersonageFocusTableVC::cellForRowAtIndexPath(pf::TableView& tableView,
                                                                               const pf::IndexPath& indexPath)
{
    // The community's channel row, which lays itself out; this list fills it and wires its button.
    auto cell = ShequPindaoTableCell::dequeue(tableView, "ShequPindaoTableCell",
                                              pf::weakBind(self<PersonageFocusTableVC>(), &PersonageFocusTableVC::focus));
    // A row outside the list gets the cell as it was dequeued.
    if (!dataList || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataList->size()))
        return cell;
    const Pindao& pindao = *(*dataList)[indexPath.row];
    cell->titleLabel->setText(pindao.name.value_or(""));
    cell->headImageView->setImageWithURL(
        ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(pindao.imageId.value_or("0"))), 100),
        pf::Image::named("频道默认图片.png"));
    // The counts are shown bare here, and as empty text when missing.
    cell->fansNum->setText(pindao.userNum.value_or(""));
    cell->topicNum->setText(pindao.todayPostNum.value_or(""));
    cell->content->setText(pindao.desc.value_or(""));
    cell->concernBtn->setSelected(isFocused(pindao));
    // The tag lets focus find this row's channel; it is set again each time the cell is reused.
    cell->concernBtn->setTag(indexPath.row);
    return cell;
}

void PersonageFocusTableVC::didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath)
{
    if (dataList && indexPath.row >= 0 && indexPath.row < static_cast<int>(dataList->size()))
        intoUserPage((*dataList)[indexPath.row]->pindaoId.value_or(""));
}

void PersonageFocusTableVC::intoUserPage(const std::string& pindaoId)
{
    // Pushes the channel's own page with its id.
    usernav::push("PindaoIndexViewController", {keys::pindaoId(pindaoId)},
                  self<PersonageFocusTableVC>());
}

void PersonageFocusTableVC::focus(pf::Button& button)
{
    // A tag outside the list is ignored.
    if (!dataList || button.tag() < 0 || button.tag() >= static_cast<int>(dataList->size()))
        return;
    const Pindao& pindao = *(*dataList)[button.tag()];
    const std::string pindaoId = pindao.pindaoId.value_or("");
    bool changed = false;
    // The button's selected state is the follow state: it is flipped first, then the store is
    // changed the same way.
    if (button.isSelected()) {
        button.setSelected(false);
        changed = PindaoCacher::unfocusPindao(TAVIMBO_PD, pindaoId);
    } else {
        button.setSelected(true);
        // Following stores the name, the id and image id as numbers, and the description.
        changed = PindaoCacher::focusPindao(pindao.name, TAVIMBO_PD, pf::json::intValue(pf::Json(pindaoId)),
                                            pf::json::intValue(pf::Json(pindao.imageId.value_or("0"))), pindao.desc);
    }
    // The viewer's list goes up a while after the last change.
    if (changed)
        PindaoCacher::forceSaveToNetwork();
}
