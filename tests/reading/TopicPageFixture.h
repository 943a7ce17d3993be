#pragma once
// The topic page's fixture: topic 123 with its likers and 23 replies on the fixture server,
// and the page opened in a navigation controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/ScreenKeys.h"
#include "core/ApiUrl.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "reading/PostViewController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/UITest.h"

namespace topicpage {

using pf::Json;
using pf::test::FixtureReply;
using pf::test::FixtureRequest;

inline Json replyJson(int id, int layer, int subs)
{
    Json subList = Json::array();
    for (int k = 1; k <= subs; ++k)
        subList.push_back({{"sub_id", id * 10 + k}, {"uid", 7}, {"user_name", "小满"}, {"content", "同意[f001]"},
                           {"reply_time", 1700000000 + k}});
    return {{"reply_id", id},     {"uid", 5},         {"user_name", "湖畔"},       {"tx_id", 9},
            {"content", "第" + std::to_string(layer) + "楼 电话13812345678"},
            {"layer", layer},     {"praise_num", 2},  {"reply_time", 1700000000}, {"sub_list", subList}};
}

// `count` replies from `first`, reply i carrying i % 3 sub-replies.
inline Json replies(int first, int count)
{
    Json list = Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back(replyJson(1000 + i, i + 1, i % 3));
    return list;
}

inline Json topic123()
{
    return {{"ret", 1},
            {"post_id", "123"},
            {"subject", "周末湖边"},
            {"content", "约起[f012]！\n[img:1001]\n[img:1002]\n[yy:77:3000]\n"},
            {"img_list", {"1001", "1002"}},
            {"img_wh", {{"w1001", 800}, {"h1001", 600}, {"w1002", 200}, {"h1002", 100}}},
            {"user_name", "湖畔"},
            {"uid", "5"},
            {"kind", "湖畔闲话"},
            {"kind_id", 101},
            {"praise_num", 12},
            {"reply_num", 30},
            {"read_num", 356},
            {"create_time", 1700000000},
            {"pm", 1},
            {"praise_users", "null"},
            {"list", replies(0, 10)}};
}

class CountsDelegate : public PostViewControllerDelegate {
public:
    void postViewControllerWithIndex(PostViewController&, std::int64_t index, const Post* counts) override
    {
        if (counts)
            reports.push_back({index, counts->readNum, counts->zan, counts->replyNum});
        else
            reports.push_back({index, kNoCounts, kNoCounts, kNoCounts});
    }
    // The index, then the read, like and reply counts (kNoCounts when none were handed back).
    static constexpr std::int64_t kNoCounts = -1;
    std::vector<std::array<std::int64_t, 4>> reports;
};

class TopicPageTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ApiUrl::setServerRoot(server.baseUrl());
        // The personal page as a placeholder, which shows what the page gave it.
        Screens::addPlaceholder("PersonageSlideVC");
        Screens::addPlaceholder("PindaoIndexViewController");
        server.onAction("lbbs/post_info2", [this](const FixtureRequest&) { return FixtureReply::json(topic); });
        server.onAction("lbbs/bbs_praise_topN", FixtureReply::json({{"ret", 1},
                                                                     {"size", 12},
                                                                     {"list", Json::array({{{"img_id", 1}},
                                                                                           {{"img_id", 2}},
                                                                                           {{"img_id", 3}},
                                                                                           {{"img_id", 4}},
                                                                                           {{"img_id", 5}}})}}));
        server.onAction("lbbs/post_replys", pages(false));
        server.onAction("lbbs/post_last_replys", pages(true));
    }
    // The reply pages of topic 123 from `begin`; in reverse order each reply reads "倒序".
    pf::test::FixtureHandler pages(bool reverse)
    {
        return [this, reverse](const FixtureRequest& r) {
            const int begin = std::stoi(r.param("begin"));
            const int len = std::stoi(r.param("len"));
            if (begin >= totalReplies)
                return FixtureReply::json({{"ret", 0}, {"not_have", 1}});
            Json list = replies(begin, std::min(len, totalReplies - begin));
            if (reverse)
                for (auto& item : list)
                    item["content"] = "倒序";
            return FixtureReply::json({{"ret", 1}, {"list", list}});
        };
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    std::shared_ptr<PostViewController> open(const std::string& postId = "123")
    {
        auto page = std::dynamic_pointer_cast<PostViewController>(
            Screens::make("PostViewController", ScreenArgs{keys::postId(postId), keys::index(4)}));
        if (!nav) {
            nav = pf::NavigationController::create(page);
            show(nav);
        } else {
            nav->pushViewController(page, false);
        }
        return page;
    }
    bool loaded(const std::shared_ptr<PostViewController>& page)
    {
        return pf::RunLoop::main().runUntil([&] { return page->post && !page->praiseList.empty(); });
    }
    std::vector<FixtureRequest> requests(const std::string& action)
    {
        std::vector<FixtureRequest> out;
        for (const auto& r : server.requests())
            if (r.action() == action)
                out.push_back(r);
        return out;
    }
    bool waitForRequests(const std::string& action, std::size_t n)
    {
        return pf::RunLoop::main().runUntil([&] { return requests(action).size() >= n; });
    }
    // The title tapped twice, as a finger does: the page scrolls to the top and then asks for
    // the topic again.
    static void doubleTapTitle(PostViewController& page)
    {
        auto title = page.navigationItem()->titleView();
        ASSERT_TRUE(pf::test::tap(title));
        ASSERT_TRUE(pf::test::tap(title));
        pf::test::settle();
    }
    // A choice of the topic menu, opened with the bar's "more" button and tapped by its title.
    static void chooseTopicMenu(PostViewController& page, const std::string& title)
    {
        auto nav = page.navigationController();
        ASSERT_TRUE(nav);
        ASSERT_TRUE(pf::test::tap(page.navigationItem()->rightBarButtonItem()->barView(nav->navigationBar()->tintColor())));
        pf::test::settle();
        ASSERT_TRUE(pf::test::tapText(YTLocalizable::localized(title)));
        pf::test::settle();
    }
    // Group number and index within the group of every row.
    static std::vector<std::pair<int, int>> ranges(const PostViewController& page)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& item : page.replyList)
            out.push_back({static_cast<int>(item->range.location), static_cast<int>(item->range.length)});
        return out;
    }
    // No two rows hold the same place in the same group: no row shows twice.
    static bool eachRowOnce(const PostViewController& page)
    {
        auto r = ranges(page);
        std::sort(r.begin(), r.end());
        return std::adjacent_find(r.begin(), r.end()) == r.end();
    }

    pf::test::FixtureServer server;
    Json topic = topic123();
    int totalReplies = 23;
    std::shared_ptr<pf::NavigationController> nav;
};


}  // namespace topicpage
