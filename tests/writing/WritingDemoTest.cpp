// What users write, against the demo server's own code over real HTTP: a topic with a picture and
// a clip opens with them, a reply and a comment on it show at once on the topic page, and each
// acts only for a signed-in user.
#include <gtest/gtest.h>

#include "app/demo-server/DemoServer.h"
#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/UploadImage.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/UITest.h"
#include "users/UserSession.h"

namespace {

class WritingDemoTest : public pf::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerCoreActions(demo);
        registerMediaActions(demo);
        registerReadingActions(demo);
        registerUserActions(demo);
        registerWritingActions(demo);
        registerPhotoWallActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
        std::optional<bool> registered;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
    }
    void TearDown() override
    {
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }
    bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }
    pf::Json ask(const std::string& action, const pf::Json& parameters)
    {
        std::optional<pf::Json> reply;
        NetRequest().urlStr(action, parameters, [&](const pf::Json& r) { reply = r; });
        EXPECT_TRUE(waitFor([&] { return reply.has_value(); }));
        return reply.value_or(pf::Json::object());
    }
    void logIn()
    {
        auto reply = ask("c/login_community", UserSession::loginParameters("13900000001", "qinghu2015", false));
        ASSERT_EQ(pf::json::intValue(reply, "ret"), 1);
        ASSERT_FALSE(UserSession::signIn(reply));
    }

    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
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
    logIn();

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

}  // namespace
