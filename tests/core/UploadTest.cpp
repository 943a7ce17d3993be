/*
 * Tests image and voice-clip uploads against a fixture server: what goes out as a multipart POST,
 * what tag the caller gets back, and how refusals, transfer errors and timeouts reach the one
 * completion callback. Each test installs a log sink that collects every log line, and TearDown
 * fails the test if the secret key shows up in any of them. record() turns an Outcome into the
 * completion callback, and settle() waits for the run loop to go idle, so it must follow each
 * upload before the outcome is read.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/ApiUrl.h"
#include "core/UploadAudio.h"
#include "core/UploadImage.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

using pf::test::FixtureReply;

// calls counts every callback while tag and error keep only the last values, so a second callback
// would show as calls 2 rather than overwrite the first unnoticed.
struct Outcome {
    int calls = 0;
    std::optional<std::string> tag;
    std::optional<NetError> error;
};

class UploadTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The secret key is a string easy to search for: it must reach each request's query, yet
        // TearDown checks that it never appears in a log line.
        useInfo({{"app_kind", "ulmapp_qinghu"}, {"secret_key", "k3y-secret"}});
        ApiUrl::setServerRoot(server.baseUrl());
        pf::Log::setSink([this](pf::Log::Level, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        // The sink is removed before the log lines are checked, so nothing appends to logLines
        // while the loop walks it.
        pf::Log::setSink(nullptr);
        for (const auto& line : logLines)
            EXPECT_EQ(line.find("k3y-secret"), std::string::npos) << line;
        server.stop();  // before the state its handlers read goes
        ApiUrl::setServerRoot("");
        CoreTest::TearDown();
    }
    UploadImage::Completed record(Outcome& outcome)
    {
        return [&outcome](const std::optional<std::string>& tag, const std::optional<NetError>& error) {
            ++outcome.calls;
            outcome.tag = tag;
            outcome.error = error;
        };
    }
    void settle()
    {
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // Uploads a 64 by 48 picture, waits for the run loop to settle and expects exactly one
    // callback; each caller then checks only tag and error.
    Outcome uploadPicture()
    {
        Outcome outcome;
        UploadImage::uploadWithImage(pf::Image::withColor(pf::Color::rgb255(46, 139, 192), {64, 48}), record(outcome));
        settle();
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    bool logged(const std::string& line) const
    {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    pf::test::FixtureServer server;
    std::vector<std::string> logLines;
};

TEST_F(UploadTest, PictureGivesASixtyFourBitTag)
{
    // 5000000001 is above 2^32, so the expected tag comes out only if the id is kept as a 64-bit
    // integer all the way to the text.
    server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 5000000001LL}}));
    std::int64_t total = 0;
    Outcome outcome;
    // The third argument of the progress callback is kept as the expected total, and it must be
    // positive once the upload is done.
    UploadImage::uploadWithImage(pf::Image::withColor(pf::Color::rgb255(46, 139, 192), {64, 48}),
                                 [&](std::int64_t, std::int64_t, std::int64_t expected) { total = expected; },
                                 record(outcome));
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.tag, "[img:5000000001]");
    EXPECT_FALSE(outcome.error);
    EXPECT_GT(total, 0);
    EXPECT_TRUE(logged(R"(upload-img  Success: {"img_id":5000000001,"ret":1})"));

    // The key travels in the query beside the action. The picture goes as the single part, named
    // 0_test.jpg with type image/jpg, and decoding it back checks that its pixel size survives.
    const auto request = *server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/qinghu");
    EXPECT_EQ(request.query, "action=comm/comm_up_img&secret_key=k3y-secret");
    ASSERT_EQ(request.parts.size(), 1u);
    const auto& part = request.parts[0];
    EXPECT_EQ(part.name, "0_test.jpg");
    EXPECT_EQ(part.fileName, "0_test.jpg");
    EXPECT_EQ(part.contentType, "image/jpg");
    const pf::ImagePtr sent = pf::Image::fromData(part.data);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 64);
    EXPECT_EQ(sent->pixelHeight(), 48);
    EXPECT_EQ(request.findParam("s_id"), std::nullopt);  // uploads carry no session
}

TEST_F(UploadTest, VoiceClipGivesItsTagOnALineOfItsOwn)
{
    server.onAction("comm/up_audio", FixtureReply::json({{"ret", 1}, {"audio_id", "12"}, {"xlen", 3400}}));
    const std::string name = "0_user_tmp1781496000000.3400.umamr";
    // An AMR header followed by 300 filler bytes; the part sent must carry these bytes unchanged,
    // under the file's own name and with content type audio.
    const std::string bytes = std::string("#!AMR\n") + std::string(300, '\x3c');
    ASSERT_TRUE(pf::file::write(home.file(name), bytes));
    Outcome outcome;
    UploadAudio::uploadWithFilePath(home.file(name), record(outcome));
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.tag, "\n[yy:12:3400]\n");
    EXPECT_TRUE(logged(R"(upload-audio  Success: {"audio_id":"12","ret":1,"xlen":3400})"));

    const auto request = *server.lastRequest();
    EXPECT_EQ(request.query, "action=comm/up_audio&secret_key=k3y-secret");
    ASSERT_EQ(request.parts.size(), 1u);
    EXPECT_EQ(request.parts[0].name, name);
    EXPECT_EQ(request.parts[0].fileName, name);
    EXPECT_EQ(request.parts[0].contentType, "audio");
    EXPECT_EQ(request.parts[0].data, bytes);
}

// An id the server gives counts by its integer value, whatever text it is: "null" and "<null>"
// are texts, which count as 0.
TEST_F(UploadTest, AnIdGivenAsTextCountsByItsIntegerValue)
{
    for (const auto& [id, tag] : std::vector<std::pair<std::string, std::string>>{
             {"481787", "[img:481787]"}, {"null", "[img:0]"}, {"<null>", "[img:0]"}}) {
        SCOPED_TRACE(id);
        server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", id}}));
        EXPECT_EQ(uploadPicture().tag, tag);
    }
    // The voice clip follows the same rule, so an audio_id of "null" puts id 0 in its tag.
    server.onAction("comm/up_audio", FixtureReply::json({{"ret", 1}, {"audio_id", "null"}, {"xlen", 3400}}));
    const std::string clip = home.file("0_user_tmp1781496000000.3400.umamr");
    ASSERT_TRUE(pf::file::write(clip, std::string("#!AMR\n") + std::string(300, '\x3c')));
    Outcome outcome;
    UploadAudio::uploadWithFilePath(clip, record(outcome));
    settle();
    EXPECT_EQ(outcome.tag, "\n[yy:0:3400]\n");
}

TEST_F(UploadTest, RefusedUploadGivesNeitherTagNorError)
{
    // Each of these counts as a refusal: ret 0, ret "0" even with an id, ret 1 without img_id, and
    // ret 1 with a null one. A refusal gives neither tag nor error.
    for (const pf::Json& reply : {pf::Json{{"ret", 0}, {"msg", "图片太大"}}, pf::Json{{"ret", "0"}, {"img_id", 77}},
                                  pf::Json{{"ret", 1}}, pf::Json{{"ret", 1}, {"img_id", nullptr}}}) {
        SCOPED_TRACE(reply.dump());
        server.onAction("comm/comm_up_img", FixtureReply::json(reply));
        const Outcome outcome = uploadPicture();
        EXPECT_FALSE(outcome.tag);
        EXPECT_FALSE(outcome.error);
        // Every reply the server gives is logged as it came, a refusal too.
        EXPECT_TRUE(logged("upload-img  Success: " + reply.dump()));
    }
}

TEST_F(UploadTest, TransportFailuresGiveTheError)
{
    // Its body would otherwise be a success, yet once labelled application/json it is expected to
    // fail like the 503.
    FixtureReply jsonLabelled = FixtureReply::json({{"ret", 1}, {"img_id", 5}});
    jsonLabelled.contentType = "application/json";
    for (const FixtureReply& reply : {FixtureReply::text("busy", "text/html", 503), jsonLabelled}) {
        server.onAction("comm/comm_up_img", reply);
        const Outcome outcome = uploadPicture();
        EXPECT_FALSE(outcome.tag);
        EXPECT_TRUE(outcome.error);
    }
    server.refuseConnections();
    const Outcome refused = uploadPicture();
    EXPECT_FALSE(refused.tag);
    ASSERT_TRUE(refused.error);
    // A refused connection reports CannotConnectToHost and is logged with the "upload-img  Error:
    // " prefix.
    EXPECT_EQ(refused.error->code, pf::http::error::CannotConnectToHost);
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                            [](const std::string& line) { return line.rfind("upload-img  Error: ", 0) == 0; }));

    // A clip that cannot be read never leaves the device, and the caller still hears once.
    Outcome missing;
    // For a file that cannot be read, the callback does not run inside uploadWithFilePath. It runs
    // only after the run loop turns, so callers get it asynchronously like any other outcome.
    UploadAudio::uploadWithFilePath(home.file("gone.umamr"), record(missing));
    EXPECT_EQ(missing.calls, 0);
    settle();
    EXPECT_EQ(missing.calls, 1);
    EXPECT_FALSE(missing.tag);
    EXPECT_TRUE(missing.error);
}

TEST_F(UploadTest, AnUploadTheServerNeverAnswersFailsAfterAMinute)
{
    const std::string clip = home.file("0_user_tmp1781496000000.3400.umamr");
    ASSERT_TRUE(pf::file::write(clip, std::string("#!AMR\n") + std::string(300, '\x3c')));
    // Both uploads take the same completion type, so one loop can start, record and time out
    // either kind.
    const std::pair<const char*, std::function<void(UploadImage::Completed)>> uploads[] = {
        {"comm/comm_up_img",
         [](UploadImage::Completed done) {
             UploadImage::uploadWithImage(pf::Image::withColor(pf::Color::white(), {8, 8}), std::move(done));
         }},
        {"comm/up_audio", [&clip](UploadImage::Completed done) { UploadAudio::uploadWithFilePath(clip, std::move(done)); }},
    };
    for (const auto& [action, start] : uploads) {
        SCOPED_TRACE(action);
        pf::test::FixtureGate gate;
        // The gate holds the reply back until it is opened. The JSON carries both img_id and
        // audio_id, so either upload can take it.
        server.onAction(action, gate.hold(FixtureReply::json({{"ret", 1}, {"img_id", 5}, {"audio_id", 6}})));
        Outcome outcome;
        start(record(outcome));
        // Waiting until the gate holds one request makes sure the upload is in flight before the
        // clock moves; 30 only bounds this wait.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 30));
        // The time goes by the run loop's clock.
        pf::RunLoop::main().advance(59.9);
        EXPECT_EQ(outcome.calls, 0);
        // The timeout falls at 60 seconds of run-loop time: 59.9 gives no answer, and 0.1 more
        // gives one TimedOut answer.
        pf::RunLoop::main().advance(0.1);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.tag);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, pf::http::error::TimedOut);
        // The answer that comes after all is not told a second time.
        gate.open();
        settle();
        EXPECT_EQ(outcome.calls, 1);
    }
}

}  // namespace
