/*
 * Exercises NetRequest against a local fixture server. It covers device registration
 * (get_udid_info, then get_udid_session) and how its results land in the SQLDataBase session
 * store. It also covers the common parameters added to each request, session renewal after a
 * session_error reply, and how failures, timeouts, over-deep or oversized replies and a damaged
 * store are handled. The fixture points ApiUrl at the fixture server, fixes the hardware address,
 * captures log lines and installs successful answers for both registration actions, which cases
 * then override. The helpers wait until all requests in flight are answered, so each check sees
 * the finished state.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNVUrlCacher.h"
#include "core/SQLDataBase.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DeviceId.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/core/ShellFixture.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"

namespace {

using pf::test::FixtureReply;
using Rows = std::map<std::string, std::string>;

// The hardware address the device-id provider returns. Registration sends its MD5 hex, after a
// fixed label, as imei and imsi.
const char* const kMac = "0A:1B:2C:3D:4E:5F";

class NetRequestTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        useInfo({{"app_kind", "ulmapp_qinghu"}, {"app_ver", "320"}, {"secret_key", "k3y-secret"},
                 {"CFBundleVersion", "3.2.0.1"}});
        // Every request goes to the fixture server, whose address replaces the server root from
        // the settings.
        ApiUrl::setServerRoot(server.baseUrl());
        pf::DeviceId::setProvider([] { return std::optional<std::string>(kMac); });
        // Each log line is kept so tests can check that no session id, proof or key is written to
        // the log.
        pf::Log::setSink([this](pf::Log::Level, const std::string& line) { logLines.push_back(line); });
        // Default answers: registration hands out device id 700123 with proof-9f8e, and the
        // session request hands out sess-4d2c1b.
        server.onAction("comm/get_udid_info", FixtureReply::json({{"ret", 1}, {"udid", "700123"},
                                                                   {"safe_md5", "proof-9f8e"}, {"msg", ""}}));
        server.onAction("comm/get_udid_session", FixtureReply::json({{"ret", 1}, {"session_id", "sess-4d2c1b"}}));
    }
    void TearDown() override
    {
        server.stop();  // before the state its handlers read goes
        pf::Log::setSink(nullptr);
        pf::DeviceId::setProvider(nullptr);
        ApiUrl::setServerRoot("");
        CoreTest::TearDown();
    }

    // Waits (without moving the clock) until every request in flight has been answered.
    void settle()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // Starts registration and returns what its completion reported. It returns an empty optional
    // if the completion had not been called by the time all requests were answered.
    std::optional<bool> register_()
    {
        std::optional<bool> result;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { result = ok; });
        settle();
        return result;
    }
    // Sends through the instance sender and returns the JSON it passed to the callback. If no
    // callback came, the check fails and a null Json is returned.
    pf::Json send(const std::string& action, const pf::Json& parameters = nullptr)
    {
        std::optional<pf::Json> reply;
        NetRequest().urlStr(action, parameters, [&](const pf::Json& r) { reply = r; });
        settle();
        EXPECT_TRUE(reply) << "no reply for " << action;
        return reply.value_or(pf::Json());
    }
    // Actions of the requests the server has logged since its last clearLog, in the order the
    // server lists them.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> list;
        for (const auto& request : server.requests())
            list.push_back(request.action());
        return list;
    }
    // Writes the rows a past registration leaves (the device id as phone_uid, plus its proof),
    // optionally with an old session, so a case can start from a registered device.
    void storeDevice(bool withSession)
    {
        SQLDataBase store;
        store.updateValue("700123", "phone_uid");
        store.updateValue("proof-9f8e", "safe_md5");
        if (withSession)
            store.updateValue("sess-old", "session_id");
    }

    pf::test::FixtureServer server;
    std::vector<std::string> logLines;
};

TEST_F(NetRequestTest, RegistrationFromAnEmptyStore)
{
    // From an empty store both requests are sent. The store then holds every field of the first
    // reply, plus phone_uid copied from udid and session_id from the second reply.
    EXPECT_EQ(register_(), true);
    EXPECT_EQ(actions(), (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session"}));
    EXPECT_EQ(SQLDataBase().query(), (Rows{{"ret", "1"}, {"udid", "700123"}, {"safe_md5", "proof-9f8e"}, {"msg", ""},
                                           {"phone_uid", "700123"}, {"session_id", "sess-4d2c1b"}}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& info = requests[0];
    // With nothing stored, the request carries the labelled MD5 of the hardware address, 0 for
    // s_udid and phone_uid, and an empty s_id.
    const std::string device = "Unique GLOBAL Device Identifier:\n" + pf::Crypto::md5Hex(kMac);
    const std::map<std::string, std::string> expected = {
        {"ulm_kind", "ulmapp_qinghu"}, {"imei", device}, {"imsi", device}, {"serial_num", ""},
        {"android_id", "ios-device"}, {"mac", ""}, {"ulm_ver", "0"}, {"m", "ios"}, {"sdk_ver", "3.2.0.1"},
        {"module", ""}, {"model", ""}, {"s_udid", "0"}, {"phone_uid", "0"}, {"s_id", ""}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(info.findParam(key), value) << key;
    // The path is the part of app_kind after its prefix, as in the base address.
    EXPECT_EQ(info.path, "/qinghu");
    // The session request names the device by the udid and proof from the first reply, and s_udid
    // already carries the new id.
    EXPECT_EQ(requests[1].param("udid"), "700123");
    EXPECT_EQ(requests[1].param("safe_md5"), "proof-9f8e");
    EXPECT_EQ(requests[1].param("s_udid"), "700123");

    // The store outlives the process: a new start on the same home sends nothing.
    pf::Home::setRoot(home.path());
    server.clearLog();
    // Setting Home to the same folder stands for a restart. The stored device and session let
    // registration report true without any request.
    EXPECT_EQ(register_(), true);
    EXPECT_EQ(server.requestCount(), 0u);

    // No captured log line may contain the session id, the proof, the secret key or an s_id
    // parameter.
    for (const auto& line : logLines) {
        for (const char* secret : {"sess-4d2c1b", "proof-9f8e", "k3y-secret", "s_id="})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(NetRequestTest, StoredDeviceWithoutSessionAsksOnlyForTheSession)
{
    storeDevice(false);
    EXPECT_EQ(register_(), true);
    // With a device id stored, only the session is asked for, and the stored phone_uid is left as
    // it was.
    EXPECT_EQ(actions(), (std::vector<std::string>{"comm/get_udid_session"}));
    EXPECT_EQ(SQLDataBase().queryWithCondition("session_id"), "sess-4d2c1b");
    EXPECT_EQ(SQLDataBase().queryWithCondition("phone_uid"), "700123");
}

TEST_F(NetRequestTest, RefusedOrIncompleteRegistrationStoresNothing)
{
    // This reply has the content type set to application/json. The client refuses it as an
    // unacceptable content type, as the class-sender check further down reports.
    FixtureReply jsonLabelled = FixtureReply::json({{"ret", 1}, {"udid", "700123"}, {"safe_md5", "p"}});
    jsonLabelled.contentType = "application/json";
    // Each case must fail registration after the first request alone and leave the store empty.
    // The cases cover ret 0 (even as the text "0"), a missing, null or empty udid, an HTTP 500, a
    // body that does not parse, and the refused content type.
    const std::pair<const char*, FixtureReply> cases[] = {
        {"ret 0", FixtureReply::json({{"ret", 0}, {"msg", "设备注册失败"}})},
        {"ret as text 0", FixtureReply::json({{"ret", "0"}, {"udid", "700123"}})},
        {"no udid", FixtureReply::json({{"ret", 1}, {"safe_md5", "p"}})},
        {"null udid", FixtureReply::json({{"ret", 1}, {"udid", nullptr}, {"safe_md5", "p"}})},
        {"empty udid", FixtureReply::json({{"ret", 1}, {"udid", ""}})},
        {"server error", FixtureReply::text("oops", "text/html", 500)},
        {"not json", FixtureReply::text("<html>busy</html>")},
        {"labelled json", jsonLabelled},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.clearLog();
        server.onAction("comm/get_udid_info", reply);
        EXPECT_EQ(register_(), false);
        EXPECT_EQ(actions(), (std::vector<std::string>{"comm/get_udid_info"}));
        EXPECT_EQ(SQLDataBase().query(), Rows{});
    }
    // With connections refused outright, registration also reports false and stores nothing.
    server.refuseConnections();
    EXPECT_EQ(register_(), false);
    EXPECT_EQ(SQLDataBase().query(), Rows{});
}

// The device id and the session id are the texts the server gives, "null" and "<null>" too.
TEST_F(NetRequestTest, TheServersIdentifiersAreStoredAsTheyCame)
{
    server.onAction("comm/get_udid_info", FixtureReply::json({{"ret", 1}, {"udid", "null"}, {"safe_md5", "p"}}));
    server.onAction("comm/get_udid_session", FixtureReply::json({{"ret", 1}, {"session_id", "<null>"}}));
    EXPECT_EQ(register_(), true);
    ASSERT_EQ(actions(), (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session"}));
    // The session request also sends the stored text null as udid, so it is handled as an ordinary
    // id.
    EXPECT_EQ(server.requests()[1].param("udid"), "null");
    EXPECT_EQ(SQLDataBase().queryWithCondition("phone_uid"), "null");
    EXPECT_EQ(SQLDataBase().queryWithCondition("session_id"), "<null>");
}

TEST_F(NetRequestTest, SessionReplyWithoutSessionIdIsAFailure)
{
    // Each reply must make the session request report false and leave session_id unset. This
    // includes the ret 0 reply that does carry a session id.
    const std::pair<const char*, pf::Json> cases[] = {
        {"ret 0", {{"ret", 0}, {"session_id", "s-should-not-be-stored"}}},
        {"no session id", {{"ret", 1}}},
        {"null session id", {{"ret", 1}, {"session_id", nullptr}}},
    };
    // A stored device without a session, so only the session request is made.
    storeDevice(false);
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.onAction("comm/get_udid_session", FixtureReply::json(reply));
        std::optional<bool> result;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { result = ok; });
        settle();
        EXPECT_EQ(result, false);
        EXPECT_EQ(SQLDataBase().queryWithCondition("session_id"), std::nullopt);
    }
    // Without a device id nothing is sent.
    SQLDataBase().deleteData();
    server.clearLog();
    std::optional<bool> result;
    NetRequest::requestUdidSessionCompletion([&](bool ok) { result = ok; });
    // Checked before settle: with no device id, the failure is reported at once, inside the call.
    EXPECT_EQ(result, false);
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
}

// A session answers for the identity it was asked for. When a log-in or a log-out replaced the
// store while the answer was on its way, the store keeps the session of whoever holds it now:
// a signed-in user who got the bare device's session would find the server treating them as
// nobody, and a signed-out device that got the user's would still be taken for them.
TEST_F(NetRequestTest, ALateSessionLeavesTheStoreToWhoeverHoldsItNow)
{
    // The store after a sign-out followed by registration: the device reply's fields, plus
    // phone_uid and the session answered for 700123.
    const Rows deviceRegistered = {{"ret", "1"},       {"udid", "700123"},     {"safe_md5", "proof-9f8e"},
                                   {"msg", ""},        {"phone_uid", "700123"}, {"session_id", "sess-of-700123"}};
    // A log-in reply. Saving it replaces the whole store, the numeric phone_uid becoming the text
    // 10001, as loggedIn shows.
    const pf::Json login = {{"ret", 1},           {"phone_uid", 10001},       {"session_id", "sess-user-new"},
                            {"safe_md5", "proof-user"}, {"phone", "13900000001"}, {"msg", "登录成功"}};
    const Rows loggedIn = {{"ret", "1"},           {"phone_uid", "10001"},     {"session_id", "sess-user-new"},
                           {"safe_md5", "proof-user"}, {"phone", "13900000001"}, {"msg", "登录成功"}};
    const auto signIn = [&] { ASSERT_TRUE(SQLDataBase().save(login)); };
    const auto signedInBefore = [] {
        ASSERT_TRUE(SQLDataBase().save({{"ret", 1}, {"phone_uid", 10001}, {"session_id", "sess-user-old"},
                                        {"safe_md5", "proof-user"}, {"phone", "13900000001"}}));
    };
    // What the settings screen's 退出登陆 does to the store.
    const auto signOut = [] {
        SQLDataBase().deleteData();
        NetRequest::requestUdidInfo();
    };
    // A request answered with session_error, which starts a session renewal for whoever is in the
    // store at the time.
    const auto sessionError = [] { NetRequest().urlStr("lbbs/post_replys", nullptr, NetRequest::PassBlock()); };
    server.onAction("lbbs/post_replys", FixtureReply::json({{"ret", 0}, {"msg", "session_error"}}));

    // How many session requests wait at each gate: user for udid 10001, device for any other udid.
    struct Held {
        std::size_t device = 0, user = 0;
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // sends the session request that is then held
        // heldBefore must be reached after before() runs, and heldAfter after meanwhile() runs.
        Held heldBefore;
        std::function<void()> meanwhile;
        Held heldAfter;
        // The whole store once both held answers have been let through.
        Rows expected;
    };
    // In the third case the sign-out's own registration sends a device session request, so one
    // request of each kind is held when the gates open.
    const Case cases[] = {
        {"the device's session after a sign-out, then a log-in", [&] { signedInBefore(); signOut(); }, {1, 0}, signIn,
         {1, 0}, loggedIn},
        {"the device's renewal, then a log-in", [&] { storeDevice(true); sessionError(); }, {1, 0}, signIn, {1, 0},
         loggedIn},
        {"the user's renewal, then a sign-out", [&] { signedInBefore(); sessionError(); }, {0, 1}, signOut, {1, 1},
         deviceRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store with new gates.
        SQLDataBase().deleteData();
        pf::test::FixtureGate deviceGate;
        pf::test::FixtureGate userGate;
        const auto answer = [](const pf::test::FixtureRequest& request) {
            // Each session answer names the udid it was asked for, so the final store shows whose
            // answer was kept.
            return FixtureReply::json({{"ret", 1}, {"session_id", "sess-of-" + request.param("udid")}});
        };
        server.onAction("comm/get_udid_session",
                        [device = deviceGate.hold(answer), user = userGate.hold(answer)](const pf::test::FixtureRequest& r) {
                            return r.param("udid") == "10001" ? user(r) : device(r);
                        });
        // Runs the loop for up to 30 seconds until the gates hold exactly the expected counts.
        const auto held = [&](Held expected) {
            return pf::RunLoop::main().runUntil(
                [&] { return deviceGate.waiting() == expected.device && userGate.waiting() == expected.user; }, 30);
        };
        c.before();
        ASSERT_TRUE(held(c.heldBefore));
        c.meanwhile();
        ASSERT_TRUE(held(c.heldAfter));
        // The device's answer first, the user's last: the later one is the one that would stay.
        deviceGate.open();
        // Waits until the device's answer has been handled, leaving in flight only the user's
        // request, if one is held.
        ASSERT_TRUE(pf::RunLoop::main().runUntil(
            [&] { return pf::HttpClient::shared().activeCount() == c.heldAfter.user; }, 30));
        userGate.open();
        settle();
        EXPECT_EQ(SQLDataBase().query(), c.expected);
    }
}

TEST_F(NetRequestTest, UnreadableHardwareAddressGivesAnIdentifierOfThisInstallation)
{
    // The provider now reports no hardware address.
    pf::DeviceId::setProvider([] { return std::optional<std::string>(); });
    ASSERT_EQ(register_(), true);
    const std::string first = server.requestsForAction("comm/get_udid_info").at(0).param("imei");
    // The identifier must not contain a (null) text. It is the label followed by 32 characters,
    // the length of an MD5 hex digest.
    EXPECT_EQ(first.find("(null)"), std::string::npos);
    ASSERT_EQ(first.rfind("Unique GLOBAL Device Identifier:\n", 0), 0u);
    EXPECT_EQ(first.size(), std::string("Unique GLOBAL Device Identifier:\n").size() + 32);

    // Registering again after a restart (log-out empties the store) sends the same identifier.
    SQLDataBase().deleteData();
    pf::Home::setRoot(home.path());
    server.clearLog();
    ASSERT_EQ(register_(), true);
    EXPECT_EQ(server.requestsForAction("comm/get_udid_info").at(0).param("imei"), first);

    // Another installation makes up another one.
    pf::test::TempHome other;
    // deviceIdentifierText is compared directly, without registering, once a new TempHome has been
    // made.
    EXPECT_NE(NetRequest::deviceIdentifierText(), first);
}

TEST_F(NetRequestTest, CommonParametersInAscendingOrderWithTheCallersWinning)
{
    server.onAction("lbbs/post_info2", FixtureReply::json({{"ret", 1}}));
    // The value mixes a non-ASCII character with URL-reserved signs to check encoding. The
    // caller's secret_key replaces the configured one.
    send("lbbs/post_info2", {{"post_id", 50001}, {"q", "湖 a+b&c=d:/?;!@#$()',*"}, {"secret_key", "mine"}});
    ASSERT_EQ(server.requestCount(), 1u);
    // Parameters are sorted by name, action included, and every reserved sign is percent-encoded,
    // space as %20. With nothing stored, phone_uid and s_udid are 0 and s_id is empty.
    EXPECT_EQ(server.lastRequest()->query,
              "action=lbbs%2Fpost_info2&phone_uid=0&post_id=50001"
              "&q=%E6%B9%96%20a%2Bb%26c%3Dd%3A%2F%3F%3B%21%40%23%24%28%29%27%2C%2A"
              "&s_id=&s_net_status=wifi&s_udid=0&s_ulm_kind=ulmapp_qinghu&s_ulm_ver=320&secret_key=mine");

    // With a device stored, both ids become 700123. The caller's action and s_id win over the
    // common ones, so the request goes to other/path.
    storeDevice(true);
    server.onAction("other/path", FixtureReply::json({{"ret", 1}}));
    send("lbbs/post_info2", {{"action", "other/path"}, {"s_id", "given"}, {"ratio", 1.5}});
    const auto request = *server.lastRequest();
    EXPECT_EQ(request.action(), "other/path");
    EXPECT_EQ(request.param("s_id"), "given");
    EXPECT_EQ(request.param("s_udid"), "700123");
    EXPECT_EQ(request.param("phone_uid"), "700123");
    EXPECT_EQ(request.param("ratio"), "1.5");
    // The configured secret_key comes back when the caller gives none.
    EXPECT_EQ(request.param("secret_key"), "k3y-secret");
}

TEST_F(NetRequestTest, SessionErrorStartsOneRenewalAndStillReachesTheCaller)
{
    // Each reply is paired with the number of session renewals it must start. session_error starts
    // one when ret is the text "0", -1 or absent, but none when ret is 1. Another message starts
    // none.
    const std::pair<pf::Json, std::size_t> cases[] = {
        {{{"ret", "0"}, {"msg", "session_error"}}, 1},
        {{{"ret", -1}, {"msg", "session_error"}}, 1},
        {{{"msg", "session_error"}}, 1},
        {{{"ret", 1}, {"msg", "session_error"}}, 0},
        {{{"ret", 0}, {"msg", "其他错误"}}, 0},
    };
    storeDevice(true);
    for (const auto& [reply, renewals] : cases) {
        SCOPED_TRACE(reply.dump());
        server.clearLog();
        server.onAction("lbbs/post_replys", FixtureReply::json(reply));
        // Whatever starts, the caller still receives the reply unchanged.
        EXPECT_EQ(send("lbbs/post_replys"), reply);
        EXPECT_EQ(server.requestsForAction("comm/get_udid_session").size(), renewals);
        EXPECT_EQ(server.requestCount(), 1 + renewals);
    }
    // After the renewals, the stored session is the one the server hands out.
    EXPECT_EQ(SQLDataBase().queryWithCondition("session_id"), "sess-4d2c1b");

    // Without a device id the renewal is the whole registration.
    SQLDataBase().deleteData();
    server.clearLog();
    server.onAction("lbbs/post_replys", FixtureReply::json({{"ret", 0}, {"msg", "session_error"}}));
    send("lbbs/post_replys");
    // The failing request comes first, then registration from the start.
    EXPECT_EQ(actions(),
              (std::vector<std::string>{"lbbs/post_replys", "comm/get_udid_info", "comm/get_udid_session"}));
}

TEST_F(NetRequestTest, FailuresReachTheInstanceSenderAsAnEmptyMap)
{
    FixtureReply jsonLabelled = FixtureReply::json({{"ret", 1}, {"list", {1, 2}}});
    jsonLabelled.contentType = "application/json";
    // Each case, and a refused connection, reaches the instance sender's callback as an empty JSON
    // object.
    const std::pair<const char*, FixtureReply> cases[] = {
        {"labelled json", jsonLabelled},
        {"server error", FixtureReply::text(R"({"ret":1})", "text/html", 502)},
        {"not json", FixtureReply::text("{\"ret\":")},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.onAction("lbbs/get_hots", reply);
        EXPECT_EQ(send("lbbs/get_hots"), pf::Json::object());
    }
    server.refuseConnections();
    EXPECT_EQ(send("lbbs/get_hots"), pf::Json::object());

    // A reply held past the request's 45 seconds, by the run loop's clock: a failure, told once.
    server.acceptConnections();
    {
        pf::test::FixtureGate gate;
        server.onAction("lbbs/get_hots", gate.hold(FixtureReply::json({{"ret", 1}})));
        std::vector<pf::Json> replies;
        NetRequest().urlStr("lbbs/get_hots", nullptr, [&](const pf::Json& r) { replies.push_back(r); });
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 30));
        // At 44.9 seconds the request is still open. The next 0.1 reaches 45, and the callback
        // fires once with an empty object.
        pf::RunLoop::main().advance(44.9);
        EXPECT_TRUE(replies.empty());
        pf::RunLoop::main().advance(0.1);
        EXPECT_EQ(replies, std::vector<pf::Json>{pf::Json::object()});
        // The held answer, once released, does not call back a second time.
        gate.open();
        settle();
        EXPECT_EQ(replies.size(), 1u);
    }

    // The class sender says why.
    server.acceptConnections();
    server.onAction("lbbs/get_hots", jsonLabelled);
    std::optional<NetError> error;
    bool succeeded = false;
    // The static sender takes a success and a failure callback. The failure callback gets the
    // NetError, whose code names the cause.
    NetRequest::urlStr(
        "lbbs/get_hots", nullptr, [&](const pf::HttpResult&, const pf::Json&) { succeeded = true; },
        [&](const pf::HttpResult&, const NetError& e) { error = e; });
    settle();
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, pf::http::error::UnacceptableContentType);
}

}  // namespace

namespace {

// `levels` arrays around one number, as JSON text.
std::string nested(int levels)
{
    // For example, nested(2) gives [[1]].
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}

TEST_F(NetRequestTest, RepliesNestedTooDeepFailAsMalformedAndStoreNothing)
{
    storeDevice(true);
    // Both depths must fail the same way.
    for (int levels : {300, 100000}) {
        SCOPED_TRACE(levels);
        // A topic's time, a channel's id, a reply's message: each fails the request as a reply
        // that does not parse, and nothing reaches the caller's records or the reply cache.
        const std::pair<const char*, std::string> replies[] = {
            {"topic time", R"({"ret":1,"list":[{"post_id":"50001","start_time":)" + nested(levels) + "}]}"},
            {"channel id", R"({"ret":1,"list":[{"kind_id":101,"uid":)" + nested(levels) + "}]}"},
            {"reply message", R"({"ret":0,"msg":)" + nested(levels) + "}"},
        };
        for (const auto& [name, body] : replies) {
            SCOPED_TRACE(name);
            server.onAction("lbbs/get_hots", FixtureReply::text(body));
            // Each body must fail the static sender with BadJson, so the success callback never
            // writes the cache, and the instance sender must get an empty object.
            std::optional<NetError> error;
            NetRequest::urlStr(
                "lbbs/get_hots", nullptr,
                [&](const pf::HttpResult&, const pf::Json& reply) { QNVUrlCacher().insertUrlStr("hots", reply); },
                [&](const pf::HttpResult&, const NetError& e) { error = e; });
            settle();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, pf::http::error::BadJson);
            EXPECT_EQ(send("lbbs/get_hots"), pf::Json::object());
        }
        EXPECT_EQ(QNVUrlCacher().queryByUrlStr("hots"), std::nullopt);

        // The registration reply, stored whole by the session store.
        SQLDataBase().deleteData();
        // A registration reply that deep fails registration and leaves the store empty.
        server.onAction("comm/get_udid_info",
                        FixtureReply::text(R"({"ret":1,"udid":"700123","safe_md5":"p","msg":)" + nested(levels) + "}"));
        EXPECT_EQ(register_(), false);
        EXPECT_EQ(SQLDataBase().query(), Rows{});

        // A cached reply that deep (written by an older build) reads as none.
        auto db = pf::Sqlite::open(pf::Home::documentPath("UrlCacher.db"));
        // Writes the deep text straight into the cache table, so only reading it back is checked.
        ASSERT_TRUE(db->run("replace into urlTable (id, content) values (?, ?)", {"deep", nested(levels)}));
        EXPECT_EQ(QNVUrlCacher().queryByUrlStr("deep"), std::nullopt);
    }
}

TEST_F(NetRequestTest, DamagedSessionStoreIsKeptAsideAndTheDeviceRegistersAgain)
{
    const std::string path = pf::Home::documentPath("userSqliteDv.db");
    std::string noise;
    // Fills the store file with 8192 bytes that do not form a database.
    for (int i = 0; i < 8192; ++i)
        noise.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    ASSERT_TRUE(pf::file::write(path, noise));

    // Registration still succeeds. The unreadable file is moved unchanged to a .damaged copy,
    // exactly one log line mentions damaged, and a new store is created and filled.
    EXPECT_EQ(register_(), true);
    EXPECT_EQ(actions(), (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session"}));
    EXPECT_EQ(SQLDataBase().queryWithCondition("session_id"), "sess-4d2c1b");
    EXPECT_EQ(pf::file::read(path + ".damaged"), noise);
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& line) { return line.find("damaged") != std::string::npos; }),
              1);

    // The next start finds the new store sound and asks for nothing.
    pf::Home::setRoot(home.path());
    server.clearLog();
    EXPECT_EQ(register_(), true);
    EXPECT_EQ(server.requestCount(), 0u);
}

// A server that answers every start-up request with a well-formed reply of 4 MB, each one
// carrying what the client would store (device and session ids, settings, lists): each is
// refused as larger than any reply of ours, the client starts as it does without a server, and
// no byte of those replies reaches a store.
class OversizedStartRepliesTest : public shelltest::ShellStartTest {};

TEST_F(OversizedStartRepliesTest, TheClientStartsAndStoresNothingOfThem)
{
    const std::string marker = "oversized-reply-marker";
    pf::Json filler = pf::Json::array();
    // 4096 entries of over 1000 characters each push the body above 4 MB, as the next check
    // confirms.
    for (int i = 0; i < 4 * 1024; ++i)
        filler.push_back(marker + std::string(1000, 'x'));
    const pf::Json huge = {{"ret", 1},         {"udid", marker},       {"safe_md5", marker}, {"session_id", marker},
                           {"app_status", 0},  {"list", filler},       {"msg", marker}};
    const std::string body = huge.dump();
    ASSERT_GT(body.size(), std::size_t(4) << 20);
    // Every action gets the oversized body, not only the start-up actions named below.
    server.onAnything([&](const pf::test::FixtureRequest&) { return FixtureReply::text(body); });
    for (const char* action : {"comm/get_udid_info", "comm/get_udid_session", "app/get_app_settings",
                               "comm/user_status_all", "lbbs/class_api"})
        server.onAction(action, [&](const pf::test::FixtureRequest&) { return FixtureReply::text(body); });

    // The client must still reach its tab frame, with the app settings equal to the app_setting
    // defaults in the bundle.
    launch();
    ASSERT_TRUE(waitFor([&] { return tabFrameShown(); }));
    const auto defaults = pf::json::parse(*pf::Bundle::main().string("app_setting"));
    EXPECT_EQ(QNAppSetting::sd_json(), defaults);
    EXPECT_GT(tabFrame()->viewControllers().size(), 0u);
    // Every request start-up made has had its answer.
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return server.requestCount() > 0 && pf::HttpClient::shared().activeCount() == 0; }, 30));
    // Runs the remaining queued work, so any late writes happen before the store and files are
    // checked.
    pf::RunLoop::main().runUntilIdle();

    // Neither the device id nor the session from the oversized replies is stored.
    EXPECT_EQ(SQLDataBase().queryWithCondition("udid"), std::nullopt);
    EXPECT_EQ(SQLDataBase().queryWithCondition("session_id"), std::nullopt);
    // The whole home: documents, caches, preferences and scratch files.
    std::vector<std::string> files = {pf::Home::root()};
    // Breadth-first walk: folders add their entries to the list being walked. Each file is read
    // and must be under 1 MB and free of the marker.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = files[i];
        if (pf::file::isDirectory(path)) {
            for (const std::string& name : pf::file::list(path))
                files.push_back(pf::file::join(path, name));
            continue;
        }
        const std::string bytes = pf::file::read(path).value_or("");
        EXPECT_LT(bytes.size(), std::size_t(1) << 20) << path;
        EXPECT_EQ(bytes.find(marker), std::string::npos) << path;
    }
    // The settings file still exists, so the client wrote one from the defaults rather than from
    // the refused replies.
    EXPECT_TRUE(pf::file::exists(pf::Home::documentPath(QNAppSetting::appSettingFileName())));
}

}  // namespace
