// The channel square's and the channel administration's actions: the channel kinds and each
// kind's channels, the newest channels and the hot channels near a position (the community's
// own channels, "channels.json"), a channel's managers and fans ("chanadmin.json"), adding and
// removing a manager, and creating and editing a channel. Channels made or changed here answer
// the channel page's detail actions too; the rest of those answers stay with the channels' own
// actions.
#include "app/demo-server/ChannelActions.h"
#include "app/demo-server/UserActions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

using pf::Json;
using pf::LoopbackReply;
using pf::LoopbackRequest;

// A channel as the square's lists describe one.
Json channelItem(const DemoServer& demo, const Json& channel)
{
    // Fields missing from `channel` come out as 0 or an empty string. The age comes from
    // "days_ago" in whole days, so days_ago 3 gives a time 259200 seconds before now.
    return {{"kind_id", pf::json::intValue(channel, "kind_id")},
            {"kind", pf::json::text(channel, "kind").value_or("")},
            {"desc", pf::json::text(channel, "desc").value_or("")},
            {"img_id", pf::json::intValue(channel, "img_id")},
            {"user_num", pf::json::intValue(channel, "user_num")},
            {"post_num", pf::json::intValue(channel, "post_num")},
            {"cur_post_num", pf::json::intValue(channel, "cur_post_num")},
            {"create_time", demo.timestampAgo(Json(pf::json::intValue(channel, "days_ago") * 86400))},
            {"distance", pf::json::intValue(channel, "distance")},
            {"addr", pf::json::text(channel, "addr").value_or("")}};
}

// `items` from `begin`, `plen` long, with their topic counts; an empty list past the end.
LoopbackReply channelPage(DemoServer& demo, const std::vector<Json>& items, std::int64_t begin, std::int64_t plen)
{
    // Built per request, so a topic written or deleted since the last page changes the counts.
    const TopicCounts counts(demo);
    Json list = Json::array();
    // A negative begin starts at the first item.
    const std::int64_t first = std::max<std::int64_t>(begin, 0);
    // Stops after plen items or at the end of `items`. A plen of 0 or less gives an empty list.
    // For example, with 5 items, begin 4 and plen 3, only index 4 is listed.
    for (std::int64_t i = first; plen > 0 && i < std::int64_t(items.size()) && i - first < plen; ++i)
        list.push_back(channelItem(demo, counts.counted(items[std::size_t(i)])));
    // not_have is 1 when the page came out shorter than plen: in the example above, 1 < 3 gives 1.
    // A page that is exactly full says 0 even if nothing follows. A negative plen compares against
    // 0 and says 0.
    return DemoServer::ok({{"list", list}, {"not_have", list.size() < std::size_t(std::max<std::int64_t>(plen, 0)) ? 1 : 0}});
}

// The square shows the community's channels, under the id the square's lists name them by.
std::vector<Json> channelsOf(const Json& document)
{
    std::vector<Json> out;
    // A document without a "channels" array gives an empty list.
    if (document.is_object() && document.contains("channels") && document["channels"].is_array())
        for (Json channel : document["channels"]) {
            // Entries that are not objects are dropped.
            if (!channel.is_object())
                continue;
            // TopicCounts::counted reads "kind_id" before "id", so copying the id there lets the
            // counts find this channel's topics.
            channel["kind_id"] = pf::json::intValue(channel, "id");
            out.push_back(std::move(channel));
        }
    return out;
}

using Person = ChannelPerson;

// Shared by all the handlers below through one shared_ptr. Every read or write of its fields
// happens under `mutex`.
struct AdminState {
    std::mutex mutex;
    std::vector<Json> channels;               // the square's, then those users create
    std::map<std::int64_t, Json> changed;     // channels edited or created while the server runs
    // Set to 300 at registration. Each created channel takes the current value and advances it by
    // one.
    std::int64_t nextId = 0;
};

// How long ago the `rank`th manager of `channel` joined its staff (the creator is 0).
std::int64_t managerSince(std::int64_t channel, std::size_t rank)
{
    // In unsigned numbers: any id a request names may come here.
    return rank == 0 ? 86400 * (30 + channel % 20) : 86400 * (10 + std::int64_t((std::uint64_t(channel) + rank) % 9));
}

}  // namespace

// Only the staff of channels named in "chanadmin.json" is built here. Every other channel gets its
// staff later, in staffOf. The community's users are kept for that later use.
ChannelStaff::ChannelStaff(DemoServer& demo) : users_(ChannelFans(demo).users())
{
    const Json* named = pf::json::find(demo.document("chanadmin.json"), "managers");
    if (!named || !named->is_object())
        return;
    for (const auto& [key, uids] : named->items()) {
        // A key that does not read as a positive channel id is skipped.
        const std::int64_t channel = pf::json::intValue(Json(key));
        if (channel <= 0 || !uids.is_array())
            continue;
        // The entry exists even when none of its uids match a person. staffOf then finds it and
        // returns it empty, so such a channel has no managers and roleOf gives -1 for everyone.
        std::vector<Manager>& staff = staff_[channel];
        for (const Json& uid : uids)
            for (const Json& person : demo.people())
                if (pf::json::describe(person, "uid") == pf::json::describe(uid)) {
                    Person manager{pf::json::describe(person, "uid"), pf::json::text(person, "user_name").value_or(""),
                                   pf::json::intValue(person, "tx_id")};
                    staff.push_back({std::move(manager), managerSince(channel, staff.size())});
                    // Only the first person with a matching uid is taken.
                    break;
                }
    }
}

// Callers hold mutex_. A channel seen before, or any channel while fewer than three users are
// known, gets its stored list. In the second case that list is an empty one, inserted now.
std::vector<ChannelStaff::Manager>& ChannelStaff::staffOf(std::int64_t channel)
{
    auto found = staff_.find(channel);
    if (found != staff_.end() || users_.size() < 3)
        return staff_[channel];
    // One of the community's users (never the first, so that its user meets a refusal) created
    // it, and one or two others help.
    std::vector<Manager>& staff = staff_[channel];
    const std::size_t n = users_.size();
    // The creator index runs from 1 to n-1. For example, with 5 users, channel 4 gives 1 + 4 % 4 =
    // 1, and channel 5 gives 1 + 5 % 4 = 2.
    const std::size_t creator = 1 + std::size_t(channel) % (n - 1);
    // An even channel gets three managers, an odd one two. Indices wrap modulo n: with 5 users,
    // channel 4 is run by users 1, 2 and 3, and channel 5 by users 2 and 3.
    for (std::size_t rank = 0; rank <= (channel % 2 == 0 ? 2u : 1u); ++rank)
        staff.push_back({users_[(creator + rank) % n], managerSince(channel, rank)});
    return staff;
}

// Returns a copy, so the caller can walk the list after the lock is released while others change
// it.
std::vector<ChannelStaff::Manager> ChannelStaff::managersOf(std::int64_t channel)
{
    std::lock_guard lock(mutex_);
    return staffOf(channel);
}

// The role follows the position in the staff list: index 0 is the creator (1), any later index is
// another manager (2), and a uid not in the list gives -1. Asking may create the channel's staff
// through staffOf.
int ChannelStaff::roleOf(std::int64_t channel, const std::string& uid)
{
    std::lock_guard lock(mutex_);
    const std::vector<Manager>& staff = staffOf(channel);
    for (std::size_t i = 0; i < staff.size(); ++i)
        if (staff[i].person.uid == uid)
            return i == 0 ? 1 : 2;
    return -1;
}

// The search starts at index 1, so the creator is never removed. Asking to remove the creator
// returns false, the same as for a uid that is not a manager.
bool ChannelStaff::remove(std::int64_t channel, const std::string& uid)
{
    std::lock_guard lock(mutex_);
    std::vector<Manager>& staff = staffOf(channel);
    for (std::size_t i = 1; i < staff.size(); ++i)
        if (staff[i].person.uid == uid) {
            staff.erase(staff.begin() + std::ptrdiff_t(i));
            return true;
        }
    return false;
}

// A uid already on the staff, creator included, is refused. A new manager goes last with since 0.
bool ChannelStaff::appoint(std::int64_t channel, ChannelPerson person)
{
    std::lock_guard lock(mutex_);
    std::vector<Manager>& staff = staffOf(channel);
    for (const Manager& manager : staff)
        if (manager.person.uid == person.uid)
            return false;
    staff.push_back({std::move(person), 0});
    return true;
}

// Replaces any staff the channel had, made or not, with the creator alone.
void ChannelStaff::found(std::int64_t channel, ChannelPerson creator)
{
    std::lock_guard lock(mutex_);
    staff_[channel] = {{std::move(creator), 0}};
}

std::shared_ptr<ChannelStaff> channelStaffOf(DemoServer& demo)
{
    // The areas register their actions one after another before the server answers anyone, so
    // the slot is filled once.
    auto& staff = demo.channelStaffSlot();
    if (!staff)
        staff = std::make_shared<ChannelStaff>(demo);
    return staff;
}

// The kinds come from "channels.json"'s "kinds", or form an empty list when it has none.
void registerChannelAdminActions(DemoServer& demo)
{
    const Json& community = demo.document("channels.json");
    const Json kinds = community.is_object() && community.contains("kinds") ? community["kinds"] : Json::array();
    auto state = std::make_shared<AdminState>();
    state->channels = channelsOf(community);
    state->nextId = 300;

    // The demo accounts manage channels and are fans with the people the file names, so every
    // fan opens a page of its own.
    const ChannelFans fans(demo);
    // The same ChannelStaff the other areas get, so a manager appointed or removed here is seen by
    // their checks too.
    const std::shared_ptr<ChannelStaff> staff = channelStaffOf(demo);

    // "class_list" answers the kinds. "class_kinds" pages the channels whose "class_id" equals the
    // request's. Any other op fails.
    demo.onAction("lbbs/class_api", [&demo, kinds, state](const LoopbackRequest& request) {
        const std::string op = request.param("op");
        if (op == "class_list")
            return DemoServer::ok({{"list", kinds}});
        if (op != "class_kinds")
            return DemoServer::failure("unknown op");
        const std::int64_t classId = request.number("class_id");
        std::vector<Json> ofKind;
        // The lock stays held until the return, so the page, counts included, is built under the
        // state's mutex.
        std::lock_guard lock(state->mutex);
        for (const auto& channel : state->channels)
            if (pf::json::intValue(channel, "class_id") == classId)
                ofKind.push_back(channel);
        return channelPage(demo, ofKind, request.number("begin"), request.number("plen"));
    });

    // Copies the list under the lock and sorts the copy outside it. The sort is stable, so created
    // channels (days_ago 0, inserted at the front) stay ahead of the file's channels of the same
    // age.
    demo.onAction("lbbs/bbs_kinds_new2", [&demo, state](const LoopbackRequest& request) {
        std::vector<Json> newest;
        {
            std::lock_guard lock(state->mutex);
            newest = state->channels;
        }
        std::stable_sort(newest.begin(), newest.end(), [](const Json& a, const Json& b) {
            return pf::json::intValue(a, "days_ago") < pf::json::intValue(b, "days_ago");
        });
        return channelPage(demo, newest, request.number("begin"), request.number("plen"));
    });

    // By distance from the position asked about; a channel made with a position is measured
    // from it, the others keep the distance of the file (they lie around the demo's position).
    demo.onAction("lbbs/bbs_kind_nearby2", [&demo, state](const LoopbackRequest& request) {
        // A position of 0,0 counts as no position asked for.
        const double lat = pf::json::doubleValue(Json(request.param("gps_lat")));
        const double lng = pf::json::doubleValue(Json(request.param("gps_lng")));
        std::vector<Json> nearest;
        {
            std::lock_guard lock(state->mutex);
            nearest = state->channels;
        }
        for (Json& channel : nearest) {
            const double clat = pf::json::doubleValue(channel, "gps_lat"), clng = pf::json::doubleValue(channel, "gps_lng");
            // Only when both the request and the channel have a position is the distance measured.
            // Otherwise the channel keeps the "distance" it has: the file's, or 10 for a channel
            // made without a position.
            if ((lat != 0 || lng != 0) && (clat != 0 || clng != 0))
                channel["distance"] = std::int64_t(DemoServer::metresBetween(lat, lng, clat, clng));
        }
        std::stable_sort(nearest.begin(), nearest.end(), [](const Json& a, const Json& b) {
            return pf::json::intValue(a, "distance") < pf::json::intValue(b, "distance");
        });
        return channelPage(demo, nearest, request.number("begin"), request.number("plen"));
    });

    // Managers (every page, with the viewer's role) and fans by the client's begin and plen.
    demo.onAction("lbbs/bbs_index_mems2", [&demo, staff, fans](const LoopbackRequest& request) {
        // Ids of 0 or less are refused before staff is asked, so staffOf never makes staff for
        // them.
        const std::int64_t id = request.number("id");
        if (id <= 0)
            return DemoServer::failure("频道不存在");
        // Without a session the viewer is an empty uid.
        const std::string viewer = demo.sessionUser(request).value_or("");
        Json managers = Json::array();
        const std::vector<ChannelStaff::Manager> running = staff->managersOf(id);
        for (std::size_t i = 0; i < running.size(); ++i)
            managers.push_back({{"uid", running[i].person.uid},
                                {"name", running[i].person.name},
                                {"pm", i == 0 ? 1 : 2},
                                {"creator", i == 0 ? 1 : 0},
                                {"jia_time", demo.timestampAgo(Json(running[i].since))},
                                {"tx_id", running[i].person.txId}});
        // The role is the viewer's: 1 creator, 2 manager, -1 neither.
        const int role = staff->roleOf(id, viewer);
        // Fans are paged out of fans.fan(), which shares one ordered list across all channels.
        // Only the first countOf(id) entries belong to this channel.
        const std::size_t count = fans.countOf(id);
        const std::int64_t begin = std::max<std::int64_t>(request.number("begin"), 0);
        const std::int64_t plen = std::max<std::int64_t>(request.number("plen"), 0);
        Json list = Json::array();
        for (std::int64_t i = begin; i < std::int64_t(count) && i - begin < plen; ++i) {
            const Person& fan = fans.fan(std::size_t(i));
            // The distance and time are made up from the index. For fan 2, the distance is 80 +
            // 674 % 4200 = 754 and the time is 600 + 5800 = 6400 seconds ago.
            list.push_back({{"uid", fan.uid},
                            {"name", fan.name},
                            {"distance", 80 + (i * 337) % 4200},
                            {"save_time", demo.timestampAgo(Json(600 + i * 2900))},
                            {"tx_id", fan.txId}});
        }
        // An empty page still carries the managers and the viewer's role.
        if (list.empty())
            return LoopbackReply::json({{"ret", 0}, {"msg", "没有更多"}, {"not_have", 1}, {"pm", role}, {"mlist", managers}});
        return DemoServer::ok({{"pm", role},
                               {"mlist", managers},
                               {"list", list},
                               {"not_have", plen >= std::int64_t(count) - begin ? 1 : 0}});
    });

    demo.onAction("pindao/pd_manager_del", [&demo, staff](const LoopbackRequest& request) {
        const auto viewer = demo.sessionUser(request);
        if (!viewer)
            return DemoServer::failure("请先登录");
        const std::int64_t id = request.number("kind_id");
        // Only the creator may remove a manager. remove() itself refuses the creator, so the
        // creator cannot be removed this way.
        if (staff->roleOf(id, *viewer) != 1)
            return DemoServer::failure("只有创建人可以删除管理员");
        if (!staff->remove(id, request.param("uid")))
            return DemoServer::failure("该用户不是管理员");
        return DemoServer::ok({{"msg", "已删除"}});
    });

    // The creator as the community shows the member (name and picture), or as the profiles
    // name a user the community does not list.
    const Json* cards = pf::json::find(demo.document("users.json"), "cards");
    // A member of the community gives its name and picture. Otherwise the profile card's "name" is
    // used, else the uid itself, with picture 0.
    auto personOf = [members = membersOf(demo), cards = cards ? *cards : Json::object()](const std::string& uid) {
        if (auto member = members->find(uid))
            return Person{uid, member->name, member->avatar};
        const Json* card = pf::json::find(cards, uid);
        return Person{uid, card ? pf::json::text(*card, "name").value_or(uid) : uid, 0};
    };
    demo.onAction("pindao/create_tavimbo_pd", [&demo, state, staff, personOf](const LoopbackRequest& request) {
        const auto viewer = demo.sessionUser(request);
        if (!viewer)
            return DemoServer::failure("请先登录");
        const std::string name = request.param("name");
        const std::int64_t imageId = request.number("img_id");
        // The checks run in order: a name, then a positive picture id, then, under the lock, a
        // name that no listed channel already uses, compared as exact text.
        if (name.empty())
            return DemoServer::failure("频道名不能为空");
        if (imageId <= 0)
            return DemoServer::failure("请上传频道图片");
        std::lock_guard lock(state->mutex);
        for (const Json& channel : state->channels)
            if (pf::json::text(channel, "kind").value_or("") == name)
                return DemoServer::failure("频道名已被使用");
        // The id is taken under the state's lock, so two creations never share one.
        const std::int64_t id = state->nextId++;
        Json channel = {{"kind_id", id},
                        {"id", id},
                        {"kind", name},
                        {"desc", request.param("desc")},
                        {"img_id", imageId},
                        {"k_status", request.number("k_status")},
                        {"user_num", 1},
                        {"post_num", 0},
                        {"cur_post_num", 0},
                        {"days_ago", 0},
                        {"distance", 10},
                        {"addr", request.param("loc_addr")},
                        {"gps_lng", pf::json::doubleValue(Json(request.param("gps_lng")))},
                        {"gps_lat", pf::json::doubleValue(Json(request.param("gps_lat")))},
                        {"app_kind", "qinghu"}};
        // The newest first, before the others of the same day.
        state->channels.insert(state->channels.begin(), channel);
        // Kept in `changed` as well, so the detail actions below answer for it.
        state->changed[id] = channel;
        // staff->found takes the staff's lock inside the state's lock, the same order
        // edit_tavimbo_pd uses.
        staff->found(id, personOf(*viewer));
        std::fprintf(stderr, "demo-server: user %s created channel %lld \"%s\"\n", viewer->c_str(),
                     static_cast<long long>(id), name.c_str());
        return DemoServer::ok({{"kind_id", id}, {"msg", "创建成功"}});
    });

    // The details of a channel made or changed here; any other goes to the channels' actions.
    auto details = [&demo, state](const pf::LoopbackHandler& earlier, bool withToday) {
        return [&demo, state, earlier, withToday](const LoopbackRequest& request) {
            const std::int64_t id = request.number("id");
            Json channel;
            {
                std::lock_guard lock(state->mutex);
                if (auto found = state->changed.find(id); found != state->changed.end())
                    channel = found->second;
            }
            if (channel.is_null())
                return earlier ? earlier(request) : DemoServer::failure("频道不存在");
            channel = TopicCounts(demo).counted(std::move(channel));
            if (withToday)
                channel["today_num"] = channel["cur_post_num"];
            return DemoServer::ok(channel);
        };
    };
    // Read before the two onAction calls below register the wrappers. `earlier` and getBbsInfo
    // therefore hold the handlers registered before this point, not the wrappers themselves.
    auto bbsInfo = demo.handlerOf("lbbs/bbs_info");
    auto getBbsInfo = demo.handlerOf("lbbs/get_bbs_info");
    demo.onAction("lbbs/bbs_info", details(bbsInfo, true));
    demo.onAction("lbbs/get_bbs_info", details(getBbsInfo, false));

    // A manager picked on the fans page: its creator or one of its managers adds a member of the
    // community to the channel's managers, whom the fans page then lists and who may act as one.
    auto knownChannel = [details = demo.handlerOf("lbbs/get_bbs_info")](std::int64_t id) {
        if (id <= 0 || !details)
            return false;
        // The request carries only the id and no session. A reply whose "ret" is nonzero means the
        // channel exists.
        LoopbackRequest asked;
        asked.params = {{"id", std::to_string(id)}};
        const auto reply = pf::json::parse(details(asked).body);
        return reply && pf::json::intValue(*reply, "ret") != 0;
    };
    demo.onAction("pindao/pd_manager_set", [&demo, staff, knownChannel, personOf,
                                            members = membersOf(demo)](const LoopbackRequest& request) {
        const auto viewer = demo.sessionUser(request);
        if (!viewer)
            return DemoServer::failure("请先登录");
        const std::int64_t id = request.number("kind_id");
        // The checks run in order: the channel exists, the viewer manages it (creator or other
        // manager), the uid is a community member, and it is not on the staff yet.
        if (!knownChannel(id))
            return DemoServer::failure("频道不存在");
        if (!staff->manages(id, *viewer))
            return DemoServer::failure("只有创建人和管理员可以设置管理员");
        const std::string uid = request.param("uid");
        // Only community members may be appointed, even though personOf can also name users from
        // the profile cards.
        if (!members->has(uid))
            return DemoServer::failure("用户不存在");
        if (!staff->appoint(id, personOf(uid)))
            return DemoServer::failure("该用户已是管理员");
        std::fprintf(stderr, "demo-server: user %s made user %s a manager of channel %lld\n", viewer->c_str(), uid.c_str(),
                     static_cast<long long>(id));
        return DemoServer::ok({{"msg", "设置成功"}});
    });

    // Only the creator or a manager may edit. The channel is looked up in `changed` first, then
    // through the channel actions' details.
    demo.onAction("pindao/edit_tavimbo_pd", [&demo, state, staff, getBbsInfo](const LoopbackRequest& request) {
        const auto viewer = demo.sessionUser(request);
        if (!viewer)
            return DemoServer::failure("请先登录");
        const std::int64_t id = request.number("id");
        Json channel;
        {
            std::lock_guard lock(state->mutex);
            // The staff's lock is taken inside the state's lock, as when creating.
            if (!staff->manages(id, *viewer))
                return DemoServer::failure("只有创建人和管理员可以编辑频道");
            if (auto found = state->changed.find(id); found != state->changed.end())
                channel = found->second;
        }
        // getBbsInfo was read before the wrapping, so a channel not in `changed` is asked of the
        // channel actions' handler, and its parsed reply becomes the channel.
        if (channel.is_null() && getBbsInfo) {
            auto reply = pf::json::parse(getBbsInfo(request).body);
            if (reply && pf::json::intValue(*reply, "ret") != 0)
                channel = *reply;
        }
        if (channel.is_null())
            return DemoServer::failure("频道不存在");
        const std::string name = request.param("name");
        // The name and picture are checked only after the channel is found, so an unknown id
        // reports 频道不存在 first.
        if (name.empty() || request.number("img_id") <= 0)
            return DemoServer::failure("频道名和图片不能为空");
        channel["kind"] = name;
        channel["desc"] = request.param("desc");
        channel["img_id"] = request.number("img_id");
        channel["k_status"] = request.number("k_status");
        channel["addr"] = request.param("addr");
        channel["gps_lng"] = pf::json::doubleValue(Json(request.param("gps_lng")));
        channel["gps_lat"] = pf::json::doubleValue(Json(request.param("gps_lat")));
        std::lock_guard lock(state->mutex);
        // From now on, the detail actions answer this id from `changed`.
        state->changed[id] = channel;
        // A copy of the channel is also in the square's list, which gets the shown fields updated.
        // "k_status" is kept only in `changed`.
        for (Json& listed : state->channels)
            if (pf::json::intValue(listed, "kind_id") == id)
                for (const char* key : {"kind", "desc", "img_id", "addr", "gps_lng", "gps_lat"})
                    listed[key] = channel[key];
        return DemoServer::ok({{"msg", "保存成功"}});
    });
}
