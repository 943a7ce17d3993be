// What users write, against the demo server's own code over real HTTP: a topic with a picture and
// a clip opens with them, a reply and a comment on it show at once on the topic page, and each
// acts only for a signed-in user.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Screens.h"
#include "core/UploadImage.h"
#include "platform/services/LocationProvider.h"
#include "platform/services/MapWebService.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/DemoUITest.h"
#include "writing/SelectLocationTVC.h"

namespace {

class WritingDemoTest : public pf::test::DemoUITest {
protected:
    void registerDemoActions() override
    {
        registerCoreActions(demo);
        registerMediaActions(demo);
        registerReadingActions(demo);
        registerUserActions(demo);
        registerWritingActions(demo);
        registerPhotoWallActions(demo);
        registerShellActions(demo);  // the map service's conversions and address lookup
    }
};

TEST_F(WritingDemoTest, ATopicItsReplyAndACommentShowOnTheTopicPage)
{
    const pf::Json topic = {{"uid", "10003"},   {"subject", "湖边的傍晚"}, {"kind_id", "101"}, {"xid", ""},
                            {"xkind", ""},      {"xlen", ""},             {"gps_lng", "120.1"}, {"gps_lat", "30.2"},
                            {"addr", "湖滨路"}, {"img_id", "0"},          {"nm_post", "no"}};
    // Signed out, nothing is taken, whatever uid the request names.
    for (const char* action : {"lbbs/new_post_plus", "lbbs/new_reply_plus", "lbbs/post_sub_reply"})
        EXPECT_EQ(pf::json::text(ask(action, {{"uid", "10001"}, {"post_id", "1"}, {"reply_id", "1"}, {"subject", "标题"}, {"content", "x"}}), "msg"),
                  "请先登录")
            << action;
    logIn("13900000001");

    std::optional<std::string> tag;
    UploadImage::uploadWithImage(pf::Image::withColor(pf::Color::rgb255(40, 80, 200), {320, 260}),
                                 [&](const std::optional<std::string>& t, const std::optional<NetError>&) { tag = t.value_or("none"); });
    ASSERT_TRUE(waitFor([&] { return tag.has_value(); }));
    ASSERT_NE(*tag, "none");
    const std::string content = "晚霞\n[yy:7:1500]\n" + *tag;
    pf::Json withContent = topic;
    withContent["content"] = content;
    auto posted = ask("lbbs/new_post_plus", withContent);
    ASSERT_EQ(pf::json::intValue(posted, "ret"), 1);
    const std::string postId = pf::json::describe(posted, "post_id");

    auto page = ask("lbbs/post_info2", {{"post_id", postId}});
    EXPECT_EQ(pf::json::text(page, "content"), content);
    EXPECT_EQ(pf::json::text(page, "addr"), "湖滨路");
    EXPECT_EQ(page["img_list"].size(), 1u);
    EXPECT_EQ(pf::json::describe(page, "uid"), "10001");

    auto reply = ask("lbbs/new_reply_plus", {{"post_id", postId}, {"content", "好看[f000]"}});
    ASSERT_EQ(pf::json::intValue(reply, "ret"), 1);
    auto comment = ask("lbbs/post_sub_reply", {{"reply_id", pf::json::describe(reply, "reply_id")}, {"content", "同感"}});
    ASSERT_EQ(pf::json::intValue(comment, "ret"), 1);

    page = ask("lbbs/post_info2", {{"post_id", postId}});
    EXPECT_EQ(pf::json::intValue(page, "reply_num"), 1);
    ASSERT_EQ(page["list"].size(), 1u);
    const pf::Json& shown = page["list"][0];
    EXPECT_EQ(pf::json::text(shown, "content"), "好看[f000]");
    EXPECT_EQ(pf::json::intValue(shown, "layer"), 1);
    EXPECT_EQ(pf::json::describe(shown, "uid"), "10001");
    ASSERT_EQ(shown["sub_list"].size(), 1u);
    EXPECT_EQ(pf::json::text(shown["sub_list"][0], "content"), "同感");

    // Replies to topics and comments on replies that do not exist are refused.
    EXPECT_EQ(pf::json::intValue(ask("lbbs/new_reply_plus", {{"post_id", "1"}, {"content", "x"}}), "ret"), 0);
    EXPECT_EQ(pf::json::intValue(ask("lbbs/post_sub_reply", {{"reply_id", "1"}, {"content", "x"}}), "ret"), 0);
}

// The picker as the window opens it: the device's position goes through the demo map service's
// conversions and address lookup, and the demo town's nearest places follow without a touch.
TEST_F(WritingDemoTest, ThePlacePickerListsTheDemoTownFromTheDevicesPosition)
{
    pf::LocationProvider::setSimulatedPosition(pf::Coordinate{30.2741, 120.1551});
    pf::MapWebService::shared().setBaseUrl(demo.baseUrl() + "/map/");
    auto root = pf::ViewController::create();
    show(pf::NavigationController::create(root));
    auto picker = std::dynamic_pointer_cast<SelectLocationTVC>(Screens::push("SelectLocationTVC", {}, root, false));
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitFor([&] { return picker->tableView()->numberOfRowsInSection(0) == 21; }));
    pf::test::settle();
    auto texts = pf::test::visibleTexts(picker->view());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "加载中..."), texts.end());
    const pf::Json& places = demo.document("writing.json")["places"];
    auto cell = picker->cellForRowAtIndexPath(*picker->tableView(), pf::IndexPath::forRow(1, 0));
    EXPECT_EQ(cell->textLabel()->text(), pf::json::text(places[0], "name"));
    EXPECT_EQ(cell->detailTextLabel()->text(), pf::json::text(places[0], "address"));
}

}  // namespace
