// The demo server's own code, compiled into this test so that the client can be run against
// it over real HTTP (the program itself only adds option parsing and the signal wait).
#include "app/demo-server/DemoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <set>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/SQLDataBase.h"
#include "core/UploadImage.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Image.h"
#include "tests/core/CoreTestSupport.h"

namespace {

class DemoServerTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        registerCoreActions(demo);
        registerShellActions(demo);
        ApiUrl::setServerRoot(demo.baseUrl());
    }
    void TearDown() override
    {
        demo.http().stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        CoreTest::TearDown();
    }
    template <class T>
    T wait(std::optional<T>& value)
    {
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return value.has_value(); }));
        return value.value_or(T());
    }

    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
};

TEST_F(DemoServerTest, ClientRegistersFetchesSettingsAndUploadsAPicture)
{
    std::optional<bool> registered;
    NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
    EXPECT_TRUE(wait(registered));
    EXPECT_TRUE(VelmoUtil::hasUdid());
    EXPECT_TRUE(VelmoUtil::hasSessionId());

    // The server restarts and forgets its sessions: the device renews its own.
    DemoServer restarted{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
    registerCoreActions(restarted);
    registerShellActions(restarted);
    ApiUrl::setServerRoot(restarted.baseUrl());
    SQLDataBase().updateValue("", "session_id");
    std::optional<bool> renewed;
    NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
    EXPECT_TRUE(wait(renewed));

    std::optional<pf::Json> settings;
    NetRequest().urlStr(ApiUrl::appSettingUrlStr(), {{"app_kind", "ulmapp_qinghu"}, {"is_app", "yes"}},
                        [&](const pf::Json& reply) { settings = reply; });
    const pf::Json document = wait(settings);
    EXPECT_EQ(pf::json::intValue(document, "ret"), 1);
    // The shell's items come first (the first of a key counts): all six tab kinds, the portal's
    // page among them, and a launch advert whose picture is served; the data folder's own
    // items (the theme colour, the home tab's navigation) follow.
    std::map<std::string, pf::Json> first;
    for (const pf::Json& entry : document["list"])
        first.emplace(pf::json::text(entry, "key").value_or(""), pf::json::parse(pf::json::text(entry, "setting").value_or("")).value_or(nullptr));
    const pf::Json& tabs = first["tabs"]["tabs"];
    ASSERT_EQ(tabs.size(), 6u);
    std::set<std::int64_t> kinds;
    for (const pf::Json& tab : tabs)
        kinds.insert(pf::json::intValue(tab, "id"));
    EXPECT_EQ(kinds, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(pf::json::text(tabs[4]["page"], "url").value_or(""), restarted.baseUrl() + "/pages/portal");
    const auto advert = restarted.media(pf::json::intValue(first["app_start_ad"], "img_id"));
    ASSERT_TRUE(advert);
    EXPECT_TRUE(pf::Image::fromData(advert->bytes));
    EXPECT_TRUE(first["themecolor"].is_object());
    EXPECT_TRUE(first["navigation"].is_array());

    std::optional<std::string> tag;
    UploadImage::uploadWithImage(pf::Image::withColor(pf::Color::rgb255(200, 30, 30), {40, 30}),
                                 [&](const std::optional<std::string>& t, const std::optional<NetError>&) {
                                     tag = t.value_or("none");
                                 });
    const std::string uploaded = wait(tag);
    ASSERT_EQ(uploaded.rfind("[img:", 0), 0u) << uploaded;
    const std::int64_t id = pf::json::intValue(pf::Json(uploaded.substr(5)));
    const auto stored = restarted.media(id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(pf::Image::fromData(stored->bytes));
}

// A device that logs out empties its store and registers anew: it is the same device, so it
// gets its own id back (and with it what it followed); another device gets another id.
TEST_F(DemoServerTest, ADeviceKeepsItsIdAcrossRegistrations)
{
    auto registerAnew = [&] {
        SQLDataBase().deleteData();
        std::optional<bool> registered;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { registered = ok; });
        EXPECT_TRUE(wait(registered));
        return VelmoUtil::getUdidStr();
    };
    const std::string first = registerAnew();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(registerAnew(), first);
    EXPECT_TRUE(VelmoUtil::hasSessionId());

    std::string proof;
    EXPECT_NE(demo.registerDevice(proof, "another device"), first);
    EXPECT_EQ(demo.registerDevice(proof, "another device"), demo.registerDevice(proof, "another device"));
    // Naming no device tells nothing apart: each such registration is a device of its own.
    EXPECT_NE(demo.registerDevice(proof), demo.registerDevice(proof));
}

TEST_F(DemoServerTest, CommunityAndItsPictures)
{
    ASSERT_GE(demo.channels().size(), 3u);
    ASSERT_GE(demo.topics().size(), 3u);
    for (const pf::Json& topic : demo.topics()) {
        EXPECT_FALSE(pf::json::text(topic, "subject").value_or("").empty());
        EXPECT_FALSE(pf::json::text(topic, "user_name").value_or("").empty());
        EXPECT_FALSE(pf::json::text(topic, "kind").value_or("").empty());
        EXPECT_LE(pf::json::intValue(topic, "create_time"), static_cast<std::int64_t>(demo.startTime()));
        EXPECT_EQ(pf::json::intValue(topic, "reply_num"), static_cast<std::int64_t>(topic["replies"].size()));
        for (const pf::Json& picture : topic["img_list"]) {
            ASSERT_TRUE(picture.is_string());
            const auto made = demo.media(pf::json::intValue(picture));
            ASSERT_TRUE(made) << picture;
            const pf::ImagePtr image = pf::Image::fromData(made->bytes);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->pixelWidth(), pf::json::intValue(topic["img_wh"], "w" + picture.get_ref<const std::string&>()));
        }
    }
}

// A picture comes scaled down to fit the box its address asks for, keeping its shape; a box
// larger than the picture, or none, gives it whole.
TEST_F(DemoServerTest, PicturesComeScaledDownToTheBoxAsked)
{
    const pf::Json topic = demo.topics().at(0);
    ASSERT_FALSE(topic["img_list"].empty());
    const std::string id = topic["img_list"][0].get<std::string>();
    const auto whole = pf::Image::fromData(demo.media(pf::json::intValue(pf::Json(id)))->bytes);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->pixelWidth(), 200);
    struct Case {
        long w, h;
        int expectedWidth;
    };
    const int big = whole->pixelWidth() * 4;
    for (const Case c : {Case{180, 360, 180}, Case{100, 100, 0}, Case{long(big), long(big), whole->pixelWidth()},
                         Case{0, 0, whole->pixelWidth()}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        pf::HttpResult got;
        std::optional<bool> done;
        pf::HttpClient::shared().getData(ApiUrl::getImageUrlStrFromID(pf::json::intValue(pf::Json(id)), c.w, c.h), {},
                                         nullptr, [&](const pf::HttpResult& r) { got = r; done = true; });
        ASSERT_TRUE(wait(done));
        const auto image = pf::Image::fromData(got.body);
        ASSERT_TRUE(image) << got.status;
        EXPECT_LE(image->pixelWidth(), std::max<long>(c.w ? c.w : big, 1));
        EXPECT_LE(image->pixelHeight(), c.h ? c.h : image->pixelHeight());
        if (c.expectedWidth) {
            EXPECT_EQ(image->pixelWidth(), c.expectedWidth);
        }
        // The shape stays: width over height as the whole picture's, to a pixel.
        EXPECT_NEAR(double(image->pixelWidth()) / image->pixelHeight(), double(whole->pixelWidth()) / whole->pixelHeight(),
                    2.0 / image->pixelHeight());
    }
}

// Two pictures come from no list: the avatar of an account that has none (id 0, what a
// newcomer's log-in carries) and the logo the property list names. Both are served as pictures,
// so a newcomer's screens and a share log no failed picture.
TEST_F(DemoServerTest, TheDefaultAvatarAndTheLogoThePropertyListNamesAreServed)
{
    const auto logo = pf::Bundle::main().string("app_logo");
    ASSERT_TRUE(logo);
    for (const auto& [what, id] : {std::pair<const char*, std::int64_t>{"default avatar", 0},
                                   {"logo", pf::json::intValue(pf::Json(*logo))}}) {
        SCOPED_TRACE(what);
        pf::HttpResult got;
        std::optional<bool> done;
        pf::HttpClient::shared().getData(ApiUrl::getImageUrlStrFromID(id, 100), {}, nullptr,
                                         [&](const pf::HttpResult& r) { got = r; done = true; });
        ASSERT_TRUE(wait(done));
        EXPECT_EQ(got.status, 200);
        const auto image = pf::Image::fromData(got.body);
        ASSERT_TRUE(image);
        EXPECT_LE(image->pixelWidth(), 100);
    }
}

TEST_F(DemoServerTest, MediaIsMadeOnceWhenFirstAskedForAndAnUploadReplacesIt)
{
    int made = 0;
    demo.putMediaMaker(9990001, [&made]() -> DemoServer::Media { return {std::string(3, char('a' + made++)), "x/y"}; });
    EXPECT_EQ(made, 0);  // nothing made at start
    EXPECT_EQ(demo.media(9990001)->bytes, "aaa");
    EXPECT_EQ(demo.media(9990001)->bytes, "aaa");
    EXPECT_EQ(made, 1);

    demo.putMediaMaker(9990002, [] { return DemoServer::Media{}; });
    EXPECT_FALSE(demo.media(9990002));  // a maker that fails leaves no picture

    demo.putMediaMaker(9990003, [&made]() -> DemoServer::Media { ++made; return {"made", "x/y"}; });
    demo.putMedia(9990003, {"uploaded", "x/y"});
    EXPECT_EQ(demo.media(9990003)->bytes, "uploaded");
    EXPECT_EQ(made, 1);
}

TEST_F(DemoServerTest, RefusesWhatItCannotCheck)
{
    std::optional<bool> session;
    SQLDataBase store;
    store.updateValue("123456789", "phone_uid");
    store.updateValue("forged", "safe_md5");
    NetRequest::requestUdidSessionCompletion([&](bool ok) { session = ok; });
    EXPECT_FALSE(wait(session));
    EXPECT_EQ(store.queryWithCondition("session_id"), std::nullopt);

    std::optional<pf::Json> reply;
    NetRequest().urlStr(ApiUrl::appSettingUrlStr(), {{"secret_key", "guessed"}}, [&](const pf::Json& r) { reply = r; });
    EXPECT_EQ(pf::json::intValue(wait(reply), "ret"), 0);
}

// Sends `request` on a fresh connection, then closes its sending side when `hangUp`, and returns
// what the server answers before it closes.
std::string exchange(int port, const std::string& request, bool hangUp = false)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0);
    timeval patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        if (hangUp)
            ::shutdown(fd, SHUT_WR);
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

TEST_F(DemoServerTest, RefusesOversizedUploadsUnreadAndKeepsNoRequests)
{
    bool handled = false;
    demo.onAction("comm/comm_up_img", [&](const pf::LoopbackRequest&) {
        handled = true;
        return DemoServer::ok();
    });
    const std::string upload = "POST /qinghu?action=comm/comm_up_img HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 104857600\r\n";
    // 100 MB announced, none of it sent: the answer comes without the server waiting for it,
    // whether the client waits for "100 Continue" or not, every time.
    for (int round = 0; round < 3; ++round) {
        for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
            const std::string answer = exchange(demo.http().port(), upload + expect + "\r\n");
            EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
        }
    }
    EXPECT_FALSE(handled);
    // Requests within the limit are served (and not kept: the server keeps no log).
    const std::string small = exchange(demo.http().port(), "GET /qinghu?action=comm/get_udid_info HTTP/1.1\r\n"
                                                           "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(small.rfind("HTTP/1.1 200", 0), 0u) << small;
}

// A form whose body stops short of the length it announces is never acted on, whether the
// client hangs up or falls silent: it is answered 408 and the account keeps its name. Sent
// whole, the same form renames it.
TEST_F(DemoServerTest, AFormThatStopsShortOfItsLengthChangesNothing)
{
    registerUserActions(demo);
    demo.http().setReadTimeout(0.5);
    auto post = [&](const std::string& form, std::size_t missing, bool hangUp) {
        return exchange(demo.http().port(), "POST /qinghu HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                                                + std::to_string(form.size() + missing) + "\r\n\r\n" + form,
                        hangUp);
    };
    auto reply = [](const std::string& answer) {
        const auto body = answer.find("\r\n\r\n");
        return pf::json::parse(body == std::string::npos ? "" : answer.substr(body + 4)).value_or(pf::Json());
    };
    // The account's name as a log-in tells it.
    auto name = [&] {
        const pf::Json in = reply(post("action=c/login_community&user=13900000001&pwd=qinghu2015", 0, false));
        EXPECT_EQ(pf::json::intValue(in, "ret"), 1) << in.dump();
        return std::make_pair(pf::json::text(in, "user_name").value_or(""), pf::json::text(in, "session_id").value_or(""));
    };
    const auto [before, session] = name();
    ASSERT_FALSE(before.empty());
    const std::string rename = "action=c/mod_user_info&s_id=" + session + "&phone=13900000001&name=renamed";

    for (const bool hangUp : {true, false}) {
        SCOPED_TRACE(hangUp ? "the client hangs up" : "the client falls silent");
        const std::string answer = post(rename, 40, hangUp);
        EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
        EXPECT_EQ(name().first, before);
    }
    const pf::Json whole = reply(post(rename, 0, false));
    EXPECT_EQ(pf::json::intValue(whole, "ret"), 1) << whole.dump();
    EXPECT_EQ(name().first, "renamed");
}

// What a body sent in chunks holds: a multipart upload with its first part, one that sends only
// bytes before a first boundary that never comes, and a plain form.
enum class ChunkedBody { Part, NoPart, Form };

// Sends a body in chunks, announcing no length, far past the limit, until the server answers or
// hangs up; the body bytes it got out and the server's answer.
std::pair<std::size_t, std::string> chunkedBody(int port, ChunkedBody body)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::size_t sent = 0;
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string type = body == ChunkedBody::Form ? "application/x-www-form-urlencoded" : "multipart/form-data; boundary=b";
        const std::string head = "POST /qinghu?action=comm/comm_up_img HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
                                 "\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                 (body == ChunkedBody::Part ? "5f\r\n--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                                                              "Content-Type: image/jpg\r\n\r\n\r\n"
                                                            : "");
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        bool going = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
        // Far past the limit: a server that took it all would be read to the end.
        while (going && sent < 3 * DemoServer::kMaxBodyBytes) {
            going = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(chunk.size());
            sent += going ? 0x10000 : 0;
        }
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {sent, answer};
}

TEST_F(DemoServerTest, RefusesAChunkedBodyBeforeReadingIt)
{
    bool handled = false;
    demo.onAction("comm/comm_up_img", [&](const pf::LoopbackRequest&) {
        handled = true;
        return DemoServer::ok();
    });
    for (int round = 0; round < 2; ++round) {
        for (const ChunkedBody body : {ChunkedBody::Part, ChunkedBody::NoPart, ChunkedBody::Form}) {
            const auto [sent, answer] = chunkedBody(demo.http().port(), body);
            // The refusal, unless the hang-up with the rest unread reset the connection first.
            EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 411", 0) == 0) << answer.substr(0, 200);
            // Only what the sockets hold on the way got out: the server took none of it.
            EXPECT_LT(sent, DemoServer::kMaxBodyBytes) << int(body);
        }
    }
    EXPECT_FALSE(handled);
}

TEST_F(DemoServerTest, RemembersABoundedNumberOfSessions)
{
    std::string proof;
    const std::string udid = demo.registerDevice(proof);
    auto request = [](const std::string& session) {
        pf::LoopbackRequest r;
        r.params = {{"s_id", session}};
        return r;
    };
    const auto first = demo.openSession(udid, proof);
    ASSERT_TRUE(first);
    std::optional<std::string> last;
    for (std::size_t i = 0; i < DemoServer::kMaxSessions; ++i)
        last = demo.openSession(udid, proof);
    EXPECT_FALSE(demo.hasSession(request(*first)));
    EXPECT_TRUE(demo.hasSession(request(*last)));
    EXPECT_FALSE(demo.openSession(udid, "forged"));
}

}  // namespace
