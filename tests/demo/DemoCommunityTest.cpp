// The demo community agrees with itself: what one action records, every other action shows;
// a channel has one name wherever it appears; the map and the news poll answer what is so.
#include "app/demo-server/DemoServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "platform/foundation/Home.h"
#include "reading/QNCoreTextRegularMatch.h"
#include "tests/core/CoreTestSupport.h"

namespace {

using pf::Json;

class DemoCommunityTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        for (auto* add : {registerCoreActions, registerShellActions, registerTopicActions, registerHomeActions,
                          registerReadingActions, registerUserActions, registerWebActions, registerSocialActions,
                          registerWritingActions, registerProfileActions, registerChannelActions,
                          registerChannelAdminActions})
            add(demo);
    }

    // A session of `user` (a member's id, or a device's when empty).
    std::string sessionOf(std::string user = "")
    {
        std::string proof;
        if (user.empty())
            user = demo.registerDevice(proof);
        return demo.openSession(user, demo.proofFor(user)).value_or("");
    }
    Json ask(const std::string& route, std::vector<std::pair<std::string, std::string>> params)
    {
        return askAt(demo, route, std::move(params));
    }
    static Json askAt(DemoServer& server, const std::string& route, std::vector<std::pair<std::string, std::string>> params)
    {
        pf::LoopbackRequest request;
        request.method = "GET";
        request.path = route[0] == '/' ? route : "/qinghu";
        if (route[0] != '/')
            params.emplace_back("action", route);
        request.params = std::move(params);
        const auto handler = server.handlerOf(route);
        EXPECT_TRUE(handler) << route;
        return handler ? pf::json::parse(handler(request).body).value_or(Json()) : Json();
    }
    static Json find(const Json& list, const char* key, std::int64_t id)
    {
        for (const Json& item : list)
            if (pf::json::intValue(item, key) == id)
                return item;
        return Json();
    }

    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(DemoCommunityTest, ALikeAndAFavouriteShowInEveryListThatReadsThem)
{
    std::string proof;
    const std::string newcomer = demo.registerDevice(proof);
    const std::string me = sessionOf(newcomer);
    auto praiseNum = [&] {
        return pf::json::intValue(find(ask("lbbs/new_bbs_posts", {{"id", "101"}, {"begin", "0"}, {"plen", "100"}})["list"],
                                       "post_id", 50001),
                                  "praise_num");
    };
    auto likers = [&] { return ask("lbbs/bbs_praise_topN", {{"support_id", "50001"}, {"index", "0"}, {"size", "50"}}); };
    const std::int64_t before = praiseNum();
    const std::int64_t likersBefore = pf::json::intValue(likers(), "size");

    EXPECT_EQ(pf::json::intValue(ask("lbbs/bbs_praise_add", {{"s_id", me}, {"support_id", "50001"}, {"praise_kind", "1"}}), "ret"), 1);
    EXPECT_EQ(praiseNum(), before + 1);
    const Json after = likers();
    EXPECT_EQ(pf::json::intValue(after, "size"), likersBefore + 1);
    ASSERT_FALSE(after["list"].empty());
    EXPECT_EQ(pf::json::describe(after["list"][0], "uid"), newcomer);  // the newest liker first
    EXPECT_FALSE(pf::json::text(after["list"][0], "name").value_or("").empty());

    EXPECT_EQ(pf::json::intValue(ask("lbbs/bbs_act_add", {{"s_id", me}, {"post_id", "50004"}, {"act_kind", "1"}, {"op", "0"}}), "ret"), 1);
    const Json collected = ask("lbbs/bbs_acts", {{"s_id", me}, {"index", "0"}, {"size", "20"}});
    ASSERT_FALSE(collected["list"].empty());
    EXPECT_EQ(pf::json::intValue(collected["list"][0], "post_id"), 50004);

    const Json state = ask("lbbs/get_user_acts", {{"s_id", me}, {"post_id", "50001"}, {"act_kind", "1"}});
    EXPECT_EQ(pf::json::text(state, "isSupport"), "1");
    // The community's own favourites are in the same store: a member's list holds them.
    const Json given = ask("lbbs/bbs_acts", {{"s_id", sessionOf("10001")}, {"index", "0"}, {"size", "20"}});
    EXPECT_EQ(given["list"].size(), 2u);
    EXPECT_EQ(pf::json::text(ask("lbbs/get_user_acts", {{"s_id", sessionOf("10001")}, {"post_id", "50002"}, {"act_kind", "1"}}),
                             "isCollect"),
              "1");
}

TEST_F(DemoCommunityTest, EachChannelHasOneNameAndTheSquareListsTheCommunitysChannels)
{
    std::map<std::int64_t, std::set<std::string>> names;
    std::set<std::int64_t> community;
    for (const Json& channel : demo.document("channels.json")["channels"]) {
        names[pf::json::intValue(channel, "id")].insert(pf::json::describe(channel, "kind"));
        community.insert(pf::json::intValue(channel, "id"));
    }
    for (const Json& channel : demo.channels())
        names[pf::json::intValue(channel, "kind_id")].insert(pf::json::describe(channel, "kind"));
    for (const Json& topic : demo.topics())
        names[pf::json::intValue(topic, "kind_id")].insert(pf::json::describe(topic, "kind"));
    for (const Json& item : demo.document("app_settings.json")["list"])
        if (pf::json::describe(item, "key") == "navigation")
            for (const Json& tab : pf::json::parse(pf::json::describe(item, "setting")).value_or(Json::array()))
                if (pf::json::intValue(tab, "kind_id") > 100)
                    names[pf::json::intValue(tab, "kind_id")].insert(pf::json::describe(tab, "kind"));
    std::map<std::string, std::int64_t> idOfName;
    for (const auto& [id, all] : names) {
        EXPECT_EQ(all.size(), 1u) << id;
        for (const std::string& name : all)
            EXPECT_TRUE(idOfName.emplace(name, id).second) << name << " names " << id << " and " << idOfName[name];
    }

    const std::string me = sessionOf();
    std::vector<Json> lists = {ask("lbbs/bbs_kinds_new2", {{"begin", "0"}, {"plen", "100"}}),
                               ask("lbbs/bbs_kind_nearby2", {{"begin", "0"}, {"plen", "100"}, {"gps_lat", "30.2741"}, {"gps_lng", "120.1551"}})};
    const Json kinds = ask("lbbs/class_api", {{"op", "class_list"}});
    for (const Json& kind : kinds["list"])
        lists.push_back(ask("lbbs/class_api", {{"op", "class_kinds"}, {"class_id", pf::json::describe(kind, "class_id")}, {"begin", "0"}, {"plen", "100"}}));
    for (const Json& list : lists) {
        ASSERT_FALSE(list["list"].empty());
        for (const Json& channel : list["list"]) {
            EXPECT_TRUE(community.count(pf::json::intValue(channel, "kind_id"))) << channel;
            EXPECT_EQ(idOfName[pf::json::describe(channel, "kind")], pf::json::intValue(channel, "kind_id"));
        }
    }
}

TEST_F(DemoCommunityTest, TheMapAnswersAroundThePositionItIsAskedAbout)
{
    const Json lake = ask("/map/geocoder", {{"location", "30.2741,120.1551"}});
    const Json& parts = lake["result"]["addressComponent"];
    EXPECT_EQ(pf::json::describe(parts, "district"), "西湖区");
    EXPECT_FALSE(pf::json::describe(parts, "street").empty());
    EXPECT_EQ(pf::json::describe(lake["result"], "formatted_address").rfind("浙江省杭州市西湖区", 0), 0u);
    // Far from the community the service knows no address.
    const Json far = ask("/map/geocoder", {{"location", "29.65,91.13"}});
    EXPECT_EQ(pf::json::describe(far["result"], "formatted_address"), "");

    const Json places = ask("/map/place/v2/search", {{"query", "西湖区"}, {"location", "30.2741,120.1551"}, {"page_num", "1"}});
    ASSERT_FALSE(places["results"].empty());
    for (const Json& place : places["results"])
        EXPECT_EQ(pf::json::describe(place, "address").rfind("浙江省杭州市西湖区", 0), 0u) << place;
}

TEST_F(DemoCommunityTest, TheNewsPollCountsOnlyWhatOthersWrote)
{
    auto feed = [&](const std::string& session) {
        return pf::json::intValue(ask("comm/user_status_all", {{"s_id", session}}), "feed_cnt");
    };
    const std::string device = sessionOf(), reader = sessionOf("10001"), writer = sessionOf("10002");
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_EQ(feed(device), 0);
        EXPECT_EQ(feed(reader), 0);
    }
    ASSERT_EQ(pf::json::intValue(ask("lbbs/new_post_plus", {{"s_id", writer}, {"kind_id", "101"}, {"subject", "湖边散步"}, {"content", "今天天气好"}}), "ret"), 1);
    ASSERT_EQ(pf::json::intValue(ask("lbbs/new_post_plus", {{"s_id", writer}, {"kind_id", "101"}, {"subject", "匿名说说"},
                                                            {"content", "不想署名"}, {"nm_post", "yes"}}),
                                 "ret"),
              1);
    ASSERT_EQ(pf::json::intValue(ask("lbbs/new_reply_plus", {{"s_id", writer}, {"post_id", "50001"}, {"content", "同去"}}), "ret"), 1);
    EXPECT_EQ(feed(reader), 3);
    EXPECT_EQ(feed(reader), 0);  // counted once
    EXPECT_EQ(feed(writer), 0);  // one's own writing is no news, also when anonymous
    EXPECT_EQ(feed(device), 0);
}

TEST_F(DemoCommunityTest, ThePortalsHotTopicsAndAShortLinkOnTheDemosOwnHost)
{
    const Json hot = ask("lbbs/hot_posts", {{"page", "1"}});
    EXPECT_EQ(pf::json::intValue(hot, "ret"), 1);
    ASSERT_EQ(hot["list"].size(), 10u);
    auto weight = [](const Json& t) { return pf::json::intValue(t, "reply_num") + pf::json::intValue(t, "praise_num"); };
    for (std::size_t i = 1; i < hot["list"].size(); ++i)
        EXPECT_GE(weight(hot["list"][i - 1]), weight(hot["list"][i]));

    // A topic's text carries a link the client takes for a short link of the portal it is
    // pointed at, the demo server itself (as scripts/run points it).
    const std::string host = demo.baseUrl().substr(std::string("http://").size());
    QNCoreTextRegularMatch::setPortalHost(host);
    bool found = false;
    for (const Json& topic : demo.topics())
        for (const auto& segment :
             QNCoreTextRegularMatch::arrayFromString(pf::json::describe(topic, "content")).value_or(QNCoreTextRegularMatch::Segments{}))
            if (QNCoreTextRegularMatch::coreTextKindFromString(segment->string) == 3)
                found = found || segment->string.rfind(demo.baseUrl() + "/", 0) == 0;
    QNCoreTextRegularMatch::setPortalHost("");
    EXPECT_TRUE(found);
}


// Whoever a list of the demo names (a channel's managers and fans, a topic's likers and
// readers, a channel's visitors, people nearby, recommended people) opens a page of its own:
// a name, an avatar the server has, and the relation to the viewer.
TEST_F(DemoCommunityTest, EveryPersonAListNamesHasANameAnAvatarAndAPage)
{
    const std::string me = sessionOf("10001");
    std::set<std::string> named;
    auto collect = [&](const Json& list, const char* key = "list") {
        if (const Json* rows = pf::json::find(list, key); rows && rows->is_array())
            for (const Json& row : *rows)
                named.insert(pf::json::describe(row, "uid"));
    };
    for (const Json& channel : demo.channels()) {
        const std::string id = pf::json::describe(channel, "kind_id");
        const Json members = ask("lbbs/bbs_index_mems2", {{"s_id", me}, {"id", id}, {"begin", "0"}, {"plen", "100"}});
        collect(members);
        collect(members, "mlist");
        collect(ask("lbbs/bbs_index_visitors", {{"id", id}, {"begin", "0"}, {"plen", "100"}}));
    }
    for (const Json& topic : demo.topics()) {
        const std::string id = pf::json::describe(topic, "post_id");
        collect(ask("lbbs/bbs_praise_topN", {{"support_id", id}, {"index", "0"}, {"size", "100"}}));
        collect(ask("lbbs/post_visitors", {{"post_id", id}, {"begin", "0"}, {"plen", "100"}}));
    }
    collect(ask("c/nearby_users", {{"s_id", me}, {"begin", "0"}, {"plen", "100"}}));
    collect(ask("sns/recommend_friends", {{"s_id", me}, {"begin", "0"}, {"len", "100"}}));
    ASSERT_TRUE(named.count("20001")) << "the main channel's fans are listed";

    for (const std::string& uid : named) {
        const Json page = ask("sns/get_user_info_dv", {{"s_id", me}, {"to_uid", uid}});
        EXPECT_EQ(pf::json::intValue(page, "ret"), 1) << uid;
        EXPECT_FALSE(pf::json::describe(page, "name").empty()) << uid;
        EXPECT_TRUE(pf::json::find(page, "last_time")) << uid;
        EXPECT_TRUE(pf::json::find(page, "flag")) << uid << ": the relation bar needs it";
        const std::int64_t avatar = pf::json::intValue(page, "tx_id");
        EXPECT_TRUE(avatar > 0 && demo.media(avatar)) << uid << " has avatar " << avatar;
    }
}

// A deleted topic is gone from its channel's newest list and from its author's own list, so a
// refresh does not bring it back, and its page says it no longer exists.
TEST_F(DemoCommunityTest, ADeletedTopicLeavesEveryList)
{
    auto contains = [](const Json& reply, std::int64_t id) {
        const Json* list = pf::json::find(reply, "list");
        return list && list->is_array() && !find(*list, "post_id", id).is_null();
    };
    auto newest = [&] { return ask("lbbs/new_bbs_posts2", {{"id", "101"}, {"begin", "0"}, {"plen", "100"}}); };
    auto own = [&] { return ask("lbbs/user_posts", {{"uid", "10001"}, {"begin", "0"}, {"plen", "100"}}); };
    ASSERT_TRUE(contains(newest(), 50006));
    ASSERT_TRUE(contains(own(), 50006));

    const std::string author = sessionOf("10001");
    // Nobody but its author or a manager deletes it.
    EXPECT_EQ(pf::json::intValue(ask("lbbs/del_post", {{"s_id", sessionOf()}, {"post_id", "50006"}}), "ret"), 0);
    EXPECT_TRUE(contains(newest(), 50006));
    EXPECT_EQ(pf::json::intValue(ask("lbbs/del_post", {{"s_id", author}, {"post_id", "50006"}}), "ret"), 1);

    EXPECT_FALSE(contains(newest(), 50006));
    EXPECT_FALSE(contains(own(), 50006));
    EXPECT_TRUE(contains(own(), 50001));
    const Json page = ask("lbbs/post_info2", {{"s_id", author}, {"post_id", "50006"}, {"begin", "0"}});
    EXPECT_EQ(pf::json::intValue(page, "ret"), 0);
    EXPECT_EQ(pf::json::describe(page, "msg"), "话题不存在");
    EXPECT_EQ(pf::json::describe(ask("lbbs/del_post", {{"s_id", author}, {"post_id", "50006"}}), "msg"), "话题不存在");
}

// Whoever a channel's fans page lists as a manager acts as one on its topics (the topic page
// names them a manager, and they delete another's reply and topic there), and nobody else does;
// a manager its creator removes no longer does.
TEST_F(DemoCommunityTest, TheManagersAChannelListsAreWhoDeleteOthersTopicsThere)
{
    std::vector<std::string> users;
    for (const Json& user : demo.document("community.json")["users"])
        users.push_back(pf::json::describe(user, "uid"));
    ASSERT_GE(users.size(), 3u);
    auto listed = [&](const std::string& channel) {
        std::vector<std::string> uids;
        const Json page = ask("lbbs/bbs_index_mems2", {{"id", channel}, {"begin", "0"}, {"plen", "10"}});
        for (const Json& manager : page["mlist"])
            uids.push_back(pf::json::describe(manager, "uid"));
        return uids;
    };
    // Whether `user` acts as a manager on a topic of `channel` that another wrote, as the page
    // and both deletions tell alike.
    auto actsAsManager = [&](const std::string& channel, const std::string& user) {
        const std::string author = sessionOf(user == users[0] ? users[1] : users[0]), me = sessionOf(user);
        const std::string post = pf::json::describe(
            ask("lbbs/new_post_plus", {{"s_id", author}, {"kind_id", channel}, {"subject", "湖边的傍晚"}, {"content", "风很舒服"}}),
            "post_id");
        const std::string reply =
            pf::json::describe(ask("lbbs/new_reply_plus", {{"s_id", author}, {"post_id", post}, {"content", "同意"}}), "reply_id");
        const bool named = pf::json::intValue(ask("lbbs/post_info2", {{"s_id", me}, {"post_id", post}, {"begin", "0"}}), "pm") == 0;
        EXPECT_EQ(pf::json::intValue(ask("lbbs/del_reply", {{"s_id", me}, {"reply_id", reply}}), "ret"), named ? 1 : 0);
        EXPECT_EQ(pf::json::intValue(ask("lbbs/del_post", {{"s_id", me}, {"post_id", post}}), "ret"), named ? 1 : 0);
        return named;
    };
    // Channels named in the data and channels whose staff the server makes up.
    for (const char* channel : {"101", "102", "103", "104"}) {
        const std::vector<std::string> managers = listed(channel);
        EXPECT_GE(managers.size(), 2u) << channel;
        for (const std::string& user : users) {
            SCOPED_TRACE(std::string("channel ") + channel + ", user " + user);
            const bool shown = std::find(managers.begin(), managers.end(), user) != managers.end();
            EXPECT_EQ(actsAsManager(channel, user), shown);
        }
    }

    const std::vector<std::string> before = listed("101");
    ASSERT_GE(before.size(), 2u);
    ASSERT_EQ(pf::json::intValue(ask("pindao/pd_manager_del", {{"s_id", sessionOf(before[0])}, {"uid", before[1]}, {"kind_id", "101"}}),
                                 "ret"),
              1);
    const std::vector<std::string> after = listed("101");
    EXPECT_EQ(std::find(after.begin(), after.end(), before[1]), after.end());
    EXPECT_FALSE(actsAsManager("101", before[1]));

    // A manager is picked only by one who runs the channel, and only among its members.
    std::string outsider;
    for (const std::string& user : users)
        if (user != before[1] && std::find(after.begin(), after.end(), user) == after.end())
            outsider = user;
    ASSERT_FALSE(outsider.empty());
    auto appoint = [&](const std::string& session, const std::string& uid, const std::string& channel) {
        return ask("pindao/pd_manager_set", {{"s_id", session}, {"uid", uid}, {"kind_id", channel}});
    };
    const struct {
        const char* name;
        std::string session, uid, channel;
    } refused[] = {
        {"nobody signed in", "", before[1], "101"},
        {"neither creator nor manager", sessionOf(outsider), before[1], "101"},
        {"no such user", sessionOf(before[0]), "99999", "101"},
        {"no such channel", sessionOf(before[0]), before[1], "999999"},
        {"already a manager", sessionOf(before[0]), before[0], "101"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Json reply = appoint(c.session, c.uid, c.channel);
        EXPECT_EQ(pf::json::intValue(reply, "ret"), 0);
        EXPECT_FALSE(pf::json::describe(reply, "msg").empty());
        EXPECT_EQ(listed("101"), after);
    }
    // The creator picks one, who is listed and acts as a manager, and may pick another in turn.
    ASSERT_EQ(pf::json::intValue(appoint(sessionOf(before[0]), before[1], "101"), "ret"), 1);
    std::vector<std::string> expected = after;
    expected.push_back(before[1]);
    EXPECT_EQ(listed("101"), expected);
    EXPECT_TRUE(actsAsManager("101", before[1]));
    ASSERT_EQ(pf::json::intValue(appoint(sessionOf(before[1]), outsider, "101"), "ret"), 1);
    expected.push_back(outsider);
    EXPECT_EQ(listed("101"), expected);
    EXPECT_TRUE(actsAsManager("101", outsider));
}

// A deleted reply leaves its topic's pages and takes no comment: the comment is refused as the
// client expects a refusal ("ret" 0 and a message to show), while its neighbours still take one.
TEST_F(DemoCommunityTest, ADeletedReplyLeavesItsPagesAndTakesNoComment)
{
    const std::string author = sessionOf("10001");
    auto comment = [&](const char* reply) {
        return ask("lbbs/post_sub_reply", {{"s_id", author}, {"reply_id", reply}, {"content", "同意"}});
    };
    auto page = [&] {
        return ask("lbbs/post_replys", {{"s_id", author}, {"post_id", "50002"}, {"begin", "0"}, {"len", "20"}})["list"];
    };
    ASSERT_EQ(pf::json::intValue(comment("60004"), "ret"), 1);
    EXPECT_EQ(find(page(), "reply_id", 60004)["sub_list"].size(), 3u);

    ASSERT_EQ(pf::json::intValue(ask("lbbs/del_reply", {{"s_id", author}, {"reply_id", "60004"}}), "ret"), 1);
    EXPECT_TRUE(find(page(), "reply_id", 60004).is_null());
    const Json refused = comment("60004");
    EXPECT_EQ(pf::json::intValue(refused, "ret"), 0);
    EXPECT_EQ(pf::json::describe(refused, "msg"), "回复不存在");
    EXPECT_EQ(pf::json::intValue(comment("60003"), "ret"), 1);
    EXPECT_EQ(find(page(), "reply_id", 60003)["sub_list"].size(), 1u);
}

// An account made by the registration is a member like the community's own people: it saves
// its card and its avatar, has a page others see with its name and avatar, is found by name,
// takes friend requests, and a new name shows on its page and an avatar comes with its log-in.
TEST_F(DemoCommunityTest, ARegisteredAccountIsAFullMember)
{
    const std::string phone = "13900000077";
    ASSERT_EQ(pf::json::intValue(ask("sms/send_c_sms", {{"phone", phone}}), "ret"), 1);
    const Json registered = ask("c/regist_auto", {{"phone", phone}, {"name", "新来的"}, {"pwd", "Secret-Pass1"}, {"sms_code", "246810"}});
    ASSERT_EQ(pf::json::intValue(registered, "ret"), 1) << registered;
    const std::string uid = pf::json::describe(registered, "phone_uid");
    auto logIn = [&] { return ask("c/login_community", {{"user", phone}, {"pwd", "Secret-Pass1"}}); };
    const std::string me = pf::json::describe(logIn(), "session_id");
    ASSERT_FALSE(me.empty());
    const std::string neighbour = sessionOf("10001");

    const Json card = ask("circle/save_card", {{"s_id", me}, {"name", "新来的"}, {"phone", phone}, {"desc", "刚搬来"}});
    EXPECT_EQ(pf::json::intValue(card, "ret"), 1) << card;
    EXPECT_EQ(pf::json::describe(ask("circle/query_card", {{"uid", uid}}), "desc"), "刚搬来");

    const std::int64_t picture = demo.addUpload({"\x89PNG", "image/png"});
    const Json avatar = ask("sns/save_tx_imgid", {{"s_id", me}, {"img_id", std::to_string(picture)}});
    EXPECT_EQ(pf::json::intValue(avatar, "ret"), 1) << avatar;

    auto page = [&] { return ask("sns/get_user_info_dv", {{"s_id", neighbour}, {"to_uid", uid}}); };
    Json shown = page();
    EXPECT_EQ(pf::json::intValue(shown, "ret"), 1) << shown;
    EXPECT_EQ(pf::json::describe(shown, "name"), "新来的");
    EXPECT_EQ(pf::json::intValue(shown, "tx_id"), picture);
    EXPECT_EQ(pf::json::intValue(shown, "flag"), 0);
    EXPECT_EQ(pf::json::intValue(ask("sns/get_user_info_dv", {{"s_id", me}, {"to_uid", uid}}), "ret"), 1) << "its own page";

    const Json found = ask("sns/search_users", {{"s_id", neighbour}, {"key", "新来的"}, {"begin", "0"}, {"plen", "20"}});
    ASSERT_EQ(found["list"].size(), 1u) << found;
    EXPECT_EQ(pf::json::describe(found["list"][0], "uid"), uid);

    EXPECT_EQ(pf::json::intValue(ask("sns/make_friend_req", {{"s_id", neighbour}, {"to_uid", uid}, {"flag", "2"}}), "ret"), 1);
    const Json requests = ask("sns/get_mkf_reqs", {{"s_id", me}, {"begin", "0"}, {"plen", "20"}});
    ASSERT_EQ(requests["list"].size(), 1u) << requests;
    EXPECT_EQ(pf::json::describe(requests["list"][0], "uid"), "10001");
    EXPECT_EQ(pf::json::intValue(ask("sns/send_msg", {{"s_id", neighbour}, {"to_uid", uid}, {"msg", "你好"}}), "ret"), 1);

    ASSERT_EQ(pf::json::intValue(ask("c/mod_user_info", {{"s_id", me}, {"phone", phone}, {"name", "湖边新人"}}), "ret"), 1);
    EXPECT_EQ(pf::json::describe(page(), "name"), "湖边新人");
    EXPECT_EQ(pf::json::intValue(logIn(), "img_id"), picture);

    // A device that never signed in is no member.
    EXPECT_EQ(pf::json::describe(ask("circle/save_card", {{"s_id", sessionOf()}, {"name", "x"}}), "msg"), "请先登录");
}

// A client keeps the followed list's version it last got and takes the server's list only when
// the server's is newer. The server keeps the lists only while it runs: a restarted server
// still answers a version above any it gave before, so the client gets its list.
TEST_F(DemoCommunityTest, AFollowedListsVersionNeverGoesBackAcrossARestart)
{
    auto listOf = [](DemoServer& server, const std::string& session, std::int64_t held) {
        return askAt(server, "pindao/user_pindaolist", {{"s_id", session}, {"ver", std::to_string(held)}});
    };
    const std::string me = sessionOf("10001");
    const Json first = listOf(demo, me, 0);
    ASSERT_EQ(pf::json::intValue(first, "ret"), 1) << first;
    const Json saved = ask("pindao/save_user_pindaolist",
                           {{"s_id", me}, {"list", R"({"ret":"1","list":[{"id":105,"kind":"tavimbo_pd","title":"晨跑俱乐部"}]})"}});
    ASSERT_EQ(pf::json::intValue(saved, "ret"), 1) << saved;
    const std::int64_t held = pf::json::intValue(saved, "ver");
    EXPECT_GT(held, pf::json::intValue(first, "ver"));
    EXPECT_LE(held, std::numeric_limits<std::int32_t>::max()) << "the client keeps its version in 32 bits";
    EXPECT_EQ(pf::json::describe(listOf(demo, me, held), "msg"), "已是最新");

    // Restarted in a later second (a restart takes longer than that).
    auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seconds() <= held && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DemoServer restarted{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
    registerChannelActions(restarted);
    const std::string again = restarted.openSession("10001", restarted.proofFor("10001")).value_or("");
    const Json after = listOf(restarted, again, held);
    EXPECT_EQ(pf::json::intValue(after, "ret"), 1) << after;
    EXPECT_GT(pf::json::intValue(after, "ver"), held);
    EXPECT_TRUE(pf::json::find(after, "list"));
}

// A topic's page shows the pictures its lists show: the content's picture tags are the topic's
// pictures, in their order.
TEST_F(DemoCommunityTest, EveryTopicsPageShowsThePicturesItsListsShow)
{
    for (const Json& topic : demo.topics()) {
        std::vector<std::string> tags, listed;
        for (const auto& segment : QNCoreTextRegularMatch::arrayFromString(pf::json::describe(topic, "content"))
                                       .value_or(QNCoreTextRegularMatch::Segments{}))
            if (QNCoreTextRegularMatch::coreTextKindFromString(segment->string) == 1)
                tags.push_back(segment->string);
        for (const Json& id : topic["img_list"])
            listed.push_back("[img:" + pf::json::describe(id) + "]");
        EXPECT_EQ(tags, listed) << "topic " << pf::json::describe(topic, "post_id");
    }
}

// A channel's topic count is the number of topics its list pages through, in every list and on
// its page, for a channel without topics too; a topic written now counts at once, and today.
// A topic's like count is the number of its likers: the topic page's "共N人赞过该帖" stands over
// the likers it lists, for the data folder's topics as for a like given while the server runs.
TEST_F(DemoCommunityTest, ATopicsLikesAreItsLikers)
{
    auto check = [&](const Json& topic) {
        const std::string id = pf::json::describe(topic, "post_id");
        const Json likers = ask("lbbs/bbs_praise_topN", {{"support_id", id}, {"index", "0"}, {"size", "50"}});
        const std::size_t listed = pf::json::intValue(likers, "ret") == 1 ? likers["list"].size() : 0;
        EXPECT_EQ(pf::json::intValue(topic, "praise_num"), std::int64_t(listed)) << id;
        if (listed) {
            EXPECT_EQ(pf::json::intValue(likers, "size"), std::int64_t(listed)) << id;
        }
    };
    std::size_t liked = 0;
    for (const Json& topic : demo.topics()) {
        check(topic);
        liked += pf::json::intValue(topic, "praise_num") > 0;
    }
    EXPECT_GT(liked, 0u);

    ASSERT_EQ(pf::json::intValue(ask("lbbs/bbs_praise_add", {{"s_id", sessionOf()}, {"support_id", "50003"}, {"praise_kind", "1"}}), "ret"), 1);
    check(find(ask("lbbs/new_bbs_posts2", {{"id", "103"}, {"begin", "0"}, {"plen", "100"}})["list"], "post_id", 50003));
}

// A visit made while the server runs is dated when it is made, so the visitor list says "刚刚"
// however long the server has run.
TEST_F(DemoCommunityTest, AVisitIsDatedWhenItIsMade)
{
    demo.moveClock(600);  // the server has run for ten minutes
    const std::int64_t before = demo.now();
    ASSERT_EQ(pf::json::intValue(ask("sns/get_user_info_dv", {{"s_id", sessionOf("10001")}, {"to_uid", "10002"}}), "ret"), 1);
    const Json visitors = ask("sns/get_visitors", {{"to_uid", "10002"}, {"begin", "0"}, {"plen", "20"}});
    ASSERT_FALSE(visitors["list"].empty()) << visitors;
    const Json& visit = visitors["list"][0];
    EXPECT_EQ(pf::json::intValue(visit, "uid"), 10001);
    EXPECT_GE(pf::json::intValue(visit, "save_time"), before);
    EXPECT_LE(pf::json::intValue(visit, "save_time"), demo.now());
}

// A topic written anonymously names nobody (no uid, the anonymous name, no avatar) in the lists
// and on its page; only its author's own page of it names the author, whose delete items come
// from that, and only the author may delete it. A topic written openly names its author.
TEST_F(DemoCommunityTest, AnAnonymousTopicNamesItsAuthorToNobodyElse)
{
    // Neither manages the channel 101.
    const std::string author = sessionOf("10002"), reader = sessionOf("10003");
    struct Case {
        const char* nmPost;
        bool anonymous;
    };
    for (const Case& c : {Case{"yes", true}, Case{"no", false}}) {
        SCOPED_TRACE(std::string("nm_post=") + c.nmPost);
        const Json written = ask("lbbs/new_post_plus", {{"s_id", author}, {"kind_id", "101"}, {"subject", "说句心里话"},
                                                        {"content", "楼下的狗每天叫"}, {"nm_post", c.nmPost}});
        ASSERT_EQ(pf::json::intValue(written, "ret"), 1) << written;
        const std::int64_t id = pf::json::intValue(written, "post_id");

        std::vector<std::pair<std::string, Json>> shown = {
            {"最新", find(ask("lbbs/new_posts_action2", {{"begin", "0"}, {"plen", "100"}})["list"], "post_id", id)},
            {"its channel", find(ask("lbbs/new_bbs_posts2", {{"id", "101"}, {"begin", "0"}, {"plen", "100"}})["list"], "post_id", id)},
            {"its page", ask("lbbs/post_info2", {{"s_id", reader}, {"post_id", std::to_string(id)}, {"begin", "0"}})},
            {"its page signed out", ask("lbbs/post_info2", {{"post_id", std::to_string(id)}, {"begin", "0"}})}};
        for (const auto& [where, topic] : shown) {
            ASSERT_TRUE(topic.is_object()) << where;
            if (c.anonymous) {
                EXPECT_EQ(pf::json::intValue(topic, "uid"), 0) << where;
                EXPECT_EQ(pf::json::describe(topic, "user_name"), "匿名") << where;
                EXPECT_EQ(pf::json::intValue(topic, "tx_id"), 0) << where;
            } else {
                EXPECT_EQ(pf::json::intValue(topic, "uid"), 10002) << where;
                EXPECT_NE(pf::json::describe(topic, "user_name"), "匿名") << where;
                EXPECT_NE(pf::json::intValue(topic, "tx_id"), 0) << where;
            }
        }
        const Json own = find(ask("lbbs/user_posts", {{"uid", "10002"}, {"begin", "0"}, {"plen", "100"}})["list"], "post_id", id);
        EXPECT_EQ(own.is_null(), c.anonymous) << "the author's personal page";
        const Json authorsPage = ask("lbbs/post_info2", {{"s_id", author}, {"post_id", std::to_string(id)}, {"begin", "0"}});
        EXPECT_EQ(pf::json::intValue(authorsPage, "uid"), 10002);

        EXPECT_EQ(pf::json::intValue(ask("lbbs/del_post", {{"s_id", reader}, {"post_id", std::to_string(id)}}), "ret"), 0);
        EXPECT_EQ(pf::json::intValue(ask("lbbs/del_post", {{"s_id", author}, {"post_id", std::to_string(id)}}), "ret"), 1);
    }
}

// A channel's counts are what its lists list: its topics, and the fans its fans page shows.
TEST_F(DemoCommunityTest, AChannelsCountsAreItsTopicsAndFans)
{
    auto fans = [&](const std::string& id) {
        const Json page = ask("lbbs/bbs_index_mems2", {{"id", id}, {"begin", "0"}, {"plen", "1000"}});
        const Json* list = pf::json::find(page, "list");
        return list && list->is_array() ? std::int64_t(list->size()) : 0;
    };
    auto listed = [&](const std::string& id) {
        std::int64_t n = 0;
        for (std::int64_t begin = 0;; begin += 20) {
            const Json page = ask("lbbs/new_bbs_posts2", {{"id", id}, {"begin", std::to_string(begin)}, {"plen", "20"}});
            const Json* list = pf::json::find(page, "list");
            if (pf::json::intValue(page, "ret") != 1 || !list || list->empty())
                return n;
            n += std::int64_t(list->size());
        }
    };
    auto check = [&](const Json& channel, const char* where) {
        const std::string id = pf::json::describe(channel, "kind_id");
        const std::int64_t topics = listed(id);
        EXPECT_EQ(pf::json::intValue(channel, "post_num"), topics) << where << " " << id;
        EXPECT_LE(pf::json::intValue(channel, "cur_post_num"), topics) << where << " " << id;
        EXPECT_EQ(pf::json::intValue(channel, "user_num"), fans(id)) << where << " " << id;
        return topics;
    };
    std::int64_t withNone = 0, withSome = 0;
    const Json all = ask("pindao/qnv_app_tjpd", {{"begin", "0"}, {"plen", "100"}});
    for (const Json& channel : all["list"]) {
        (check(channel, "all channels") ? withSome : withNone) += 1;
        check(ask("lbbs/bbs_info", {{"id", pf::json::describe(channel, "kind_id")}}), "its page");
    }
    EXPECT_GT(withNone, 0);
    EXPECT_GT(withSome, 0);
    const Json square = ask("lbbs/bbs_kinds_new2", {{"begin", "0"}, {"plen", "100"}});
    ASSERT_FALSE(square["list"].empty());
    for (const Json& channel : square["list"])
        check(channel, "the square");
    const Json nearby = ask("lbbs/bbs_kind_nearby2", {{"begin", "0"}, {"plen", "100"}, {"gps_lat", "30.2741"}, {"gps_lng", "120.1551"}});
    ASSERT_FALSE(nearby["list"].empty());
    for (const Json& channel : nearby["list"])
        check(channel, "nearby");

    const Json written = ask("lbbs/new_post_plus", {{"s_id", sessionOf("10002")}, {"kind_id", "109"}, {"subject", "停水通知"}, {"content", "周三上午停水"}});
    ASSERT_EQ(pf::json::intValue(written, "ret"), 1) << written;
    const Json page = ask("lbbs/bbs_info", {{"id", "109"}});
    EXPECT_EQ(pf::json::intValue(page, "post_num"), 1);
    EXPECT_EQ(pf::json::intValue(page, "today_num"), 1);
}

}  // namespace
