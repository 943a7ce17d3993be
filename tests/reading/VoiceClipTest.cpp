// Voice clips: the WAV/AMR conversion with its file layouts, the playback manager and the
// inline players against the fixture server, and damaged clips from other users.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include "app/demo-server/DemoServer.h"
#include "app/sample-media/Speech.h"
#include "core/ApiUrl.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/media/AudioSession.h"
#include "platform/media/WavFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ViewController.h"
#include "reading/AmrFileCodec.h"
#include "reading/AudioHelper.h"
#include "reading/PlayProgressBar.h"
#include "reading/QNAudioPlayView.h"
#include "reading/QNAudioPlayerManger.h"
#include "reading/ReadingNotifications.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Idle.h"
#include "tests/support/TempHome.h"
#include "tests/support/UITest.h"

namespace {

// Reads the 32-bit little-endian value at `offset`, taking the fourth byte first and shifting each
// earlier byte in below it. The caller must make sure four bytes exist there.
std::uint32_t le32At(const std::string& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return v;
}

class AmrCodecTest : public ::testing::Test {
protected:
    // Writes into the test's temporary home and returns the full path; a failed write fails the
    // test.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = home.file(name);
        EXPECT_TRUE(pf::file::write(path, bytes, pf::file::Write::Plain));
        return path;
    }
    // A missing file reads as empty, so size checks on absent output fail instead of crashing.
    std::string read(const std::string& name) { return pf::file::read(home.file(name)).value_or(""); }
    // An AMR file of `frames` frames of a tone, made by our own encoder.
    std::string amrOf(int frames)
    {
        // A frame is 160 samples (20 ms at 8000 Hz), so the tone is exactly `frames` frames long.
        write("src.wav", media_test::wavBytes(media_test::tone(static_cast<std::size_t>(frames) * 160)));
        // Mono 16-bit input; the encoder returns the number of frames it wrote.
        EXPECT_EQ(EncodeWAVEFileToAMRFile(home.file("src.wav"), home.file("src.amr"), 1, 16), frames);
        return read("src.amr");
    }

    pf::test::TempHome home;
};

TEST_F(AmrCodecTest, SpeechEncodesToWholeTwelvePointTwoFrames)
{
    // 2 s of voice and half a frame more: the last partial frame is never encoded.
    write("in.wav", media_test::wavBytes(media_test::speech(2.0 + 80.0 / 8000)));
    // 2.0 + 80/8000 s is 16080 samples, or 100.5 frames, so 100 frames come back.
    EXPECT_EQ(EncodeWAVEFileToAMRFile(home.file("in.wav"), home.file("out.amr"), 1, 16), 100);
    const std::string amr = read("out.amr");
    // The 6-byte "#!AMR\n" header plus 100 frames of 32 bytes each, the 12.2 kbit/s frame size.
    ASSERT_EQ(amr.size(), 6u + 100 * 32);
    EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ((static_cast<unsigned char>(amr[6 + 32 * i]) >> 3) & 0x0F, 7) << "frame " << i;

    // Back to a WAV file of the decoder's layout, as loud as what went in.
    EXPECT_EQ(DecodeAMRFileToWAVEFile(home.file("out.amr"), home.file("back.wav")), 100);
    const auto wav = pf::WavFile::read(home.file("back.wav"));
    ASSERT_TRUE(wav);
    // 100 frames × 160 samples = 16000.
    EXPECT_EQ(wav->samples.size(), 16000u);
    double in = 0, out = 0;
    const auto original = media_test::speech(2.0);
    for (std::size_t i = 0; i < 16000; ++i) {
        in += std::abs(original[i]);
        out += std::abs(wav->samples[i]);
    }
    // The output's total absolute amplitude must be within 35% of the input's, so the round trip
    // neither mutes nor over-amplifies.
    EXPECT_NEAR(out / in, 1.0, 0.35);
}

TEST_F(AmrCodecTest, DecodedFileHasTheHeaderSizesOfItsFrames)
{
    const struct {
        int frames;
        std::uint32_t riff;
        std::uint32_t data;
    } cases[] = {{3, 1000, 960}, {0, 40, 0}};
    for (const auto& c : cases) {
        write("clip.amr", c.frames ? amrOf(c.frames) : std::string("#!AMR\n"));
        EXPECT_EQ(DecodeAMRFileToWAVEFile(home.file("clip.amr"), home.file("clip.wav")), c.frames);
        const std::string wav = read("clip.wav");
        ASSERT_EQ(wav.size(), 48u + c.data) << c.frames;
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(le32At(wav, 4), c.riff);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        // A 20-byte format chunk, which is why the header is 48 bytes rather than the more common
        // 44.
        EXPECT_EQ(le32At(wav, 16), 20u);
        // 8000 samples per second and 16000 bytes per second: one channel of 16 bits.
        EXPECT_EQ(le32At(wav, 24), 8000u);
        EXPECT_EQ(le32At(wav, 28), 16000u);
        EXPECT_EQ(wav.substr(40, 4), "data");
        EXPECT_EQ(le32At(wav, 44), c.data);
    }
}

TEST_F(AmrCodecTest, ReaderOfAmrFiles)
{
    const std::string three = amrOf(3);
    // The frames without the 6-byte magic, for splicing into damaged files.
    const std::string body = three.substr(6);
    // The magic is matched case-sensitively and in full, and a mismatch writes no WAV at all.
    // Stray bytes are skipped up to the next frame. A cut frame is dropped, while the whole frames
    // before it stay. A first byte of 0x44 (type 8) or 0x74 (type 14) stops decoding at 0 frames.
    // Each 0x7C byte is a type-15 frame with no data and decodes to a frame. 0x04 is type 0, whose
    // frame is 13 bytes.
    const struct {
        const char* name;
        std::string bytes;
        int frames;         // -1: no WAV file at all
    } cases[] = {
        {"magic in another case", "#!amr\n" + body, -1},
        {"shorter than the magic", "#!AM", -1},
        {"stray bytes between frames", "#!AMR\n" + body.substr(0, 32) + "\x01\x02" + body.substr(32), 3},
        {"last frame cut short", three.substr(0, three.size() - 1), 2},
        {"first frame cut short", three.substr(0, 20), 0},
        // Types 8 to 14 have no size we know: reading one would run past its frame.
        {"first frame of type 8", "#!AMR\n" + std::string(1, '\x44') + body, 0},
        {"first frame of type 14", "#!AMR\n" + std::string(1, '\x74') + body, 0},
        {"frames without data (type 15)", "#!AMR\n\x7C\x7C\x7C", 3},
        {"a 4.75 kbit/s frame of 13 bytes", "#!AMR\n" + std::string(1, '\x04') + std::string(12, '\x55'), 1},
    };
    // Removing the output first makes the existence check below refer to this case only.
    for (const auto& c : cases) {
        pf::file::remove(home.file("out.wav"));
        write("in.amr", c.bytes);
        const int frames = DecodeAMRFileToWAVEFile(home.file("in.amr"), home.file("out.wav"));
        if (c.frames < 0) {
            EXPECT_EQ(frames, 0) << c.name;
            EXPECT_FALSE(pf::file::exists(home.file("out.wav"))) << c.name;
        } else {
            EXPECT_EQ(frames, c.frames) << c.name;
            // Every decoded file is the 48-byte header plus 320 bytes per frame, including the
            // 0-frame cases.
            EXPECT_EQ(read("out.wav").size(), 48u + 320u * static_cast<unsigned>(c.frames)) << c.name;
        }
    }
    // An input that cannot be opened returns 0 and leaves no output.
    EXPECT_EQ(DecodeAMRFileToWAVEFile(home.file("missing.amr"), home.file("out2.wav")), 0);
    EXPECT_FALSE(pf::file::exists(home.file("out2.wav")));
}

TEST_F(AmrCodecTest, ReaderOfWavFilesForEncoding)
{
    const std::string wav = media_test::wavBytes(media_test::tone(480));
    const std::string fmt = wav.substr(12, 24);  // the 16-byte format chunk with its header
    // Everything from the "data" chunk header on.
    const std::string data = wav.substr(36);
    // Builds a RIFF chunk: the four-byte id, the little-endian size, then the body, with no
    // padding added.
    auto chunk = [](const std::string& id, const std::string& body, std::uint32_t size) {
        std::string out = id;
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((size >> (8 * i)) & 0xFF);
        return out + body;
    };
    // 480 samples make 3 frames. The 3-byte LIST chunk is followed by its pad byte, which the
    // reader must skip. An 18-byte format chunk must be skipped by its stated size. Anything after
    // the samples is ignored. A size of 0x80000000, or one running past the end of the file,
    // yields no frames.
    const struct {
        const char* name;
        std::string bytes;
        int frames;
    } cases[] = {
        {"plain", wav, 3},
        {"odd chunk before the samples", wav.substr(0, 36) + chunk("LIST", "abc", 3) + std::string(1, '\0') + data, 3},
        {"format chunk of 18 bytes", wav.substr(0, 12) + chunk("fmt ", wav.substr(20, 16) + std::string(2, '\0'), 18) + data, 3},
        {"samples followed by another chunk", wav + chunk("LIST", std::string(320, 'x'), 320), 3},
        {"negative chunk size", wav.substr(0, 36) + chunk("LIST", "", 0x80000000u) + data, 0},
        {"chunk past the end", wav.substr(0, 36) + chunk("LIST", "", 0x7FFFFFFFu) + data, 0},
        {"no samples", wav.substr(0, 36), 0},
        {"cut inside the header", wav.substr(0, 10), 0},
    };
    for (const auto& c : cases) {
        write("in.wav", c.bytes);
        EXPECT_EQ(EncodeWAVEFileToAMRFile(home.file("in.wav"), home.file("out.amr"), 1, 16), c.frames) << c.name;
        // Even an input that yields no frames leaves the 6-byte AMR header; only an unopenable
        // input produces no file.
        EXPECT_EQ(read("out.amr").size(), 6u + 32u * static_cast<unsigned>(c.frames)) << c.name;
    }
    // A WAV file that cannot be opened leaves no AMR file behind.
    EXPECT_EQ(EncodeWAVEFileToAMRFile(home.file("missing.wav"), home.file("none.amr"), 1, 16), 0);
    EXPECT_FALSE(pf::file::exists(home.file("none.amr")));
}

TEST_F(AmrCodecTest, SamplesAreTakenByChannelsAndBits)
{
    // One frame's worth of units, each pattern repeated.
    auto frameOf = [](const std::string& unit, int repeat) {
        std::string s;
        for (int i = 0; i < repeat; ++i)
            s += unit;
        return s;
    };
    // 0x7FFF + 0x0001 overflows a 16-bit sum to −32768, which halves to −16384. Two 0xC000 samples
    // (−16384 each) sum to −32768 and halve to the same value. 8-bit samples are shifted left by
    // 7, so 0xFF gives 32640. For 8-bit stereo only the first channel's 2 is taken, giving 256.
    // 24-bit and three-channel input are refused.
    const struct {
        int channels, bits;
        std::string frame;
        short expected;
        bool read;
    } cases[] = {
        {1, 16, frameOf(std::string("\x34\x12", 2), 160), 0x1234, true},
        {2, 16, frameOf(std::string("\xFF\x7F\x01\x00", 4), 160), static_cast<short>(-16384), true},  // wraps, then halves
        {2, 16, frameOf(std::string("\x00\xC0\x00\xC0", 4), 160), static_cast<short>(-16384), true},
        {1, 8, frameOf("\xFF", 160), static_cast<short>(255 << 7), true},
        {2, 8, frameOf(std::string("\x02\x7F", 2), 160), static_cast<short>(2 << 7), true},
        {1, 24, frameOf("\x01", 480), 0, false},
        {3, 16, frameOf("\x01", 960), 0, false},
    };
    for (const auto& c : cases) {
        write("raw", c.frame);
        // ReadPCMFrame reads from a C FILE, so the frame is written out and reopened in binary
        // mode.
        std::FILE* f = std::fopen(home.file("raw").c_str(), "rb");
        ASSERT_TRUE(f);
        short speech[kAmrSamplesPerFrame] = {};
        // The bytes still available; ReadPCMFrame takes this by reference to track what remains.
        std::uint64_t left = c.frame.size();
        EXPECT_EQ(ReadPCMFrame(speech, f, c.channels, c.bits, left), c.read) << c.channels << "x" << c.bits;
        if (c.read) {
            EXPECT_EQ(speech[0], c.expected) << c.channels << "x" << c.bits;
            // Checking both the first and last sample shows all 160 were taken by the same rule.
            EXPECT_EQ(speech[159], c.expected) << c.channels << "x" << c.bits;
        }
        std::fclose(f);
    }
}

// Random damage to real clips and recordings: every result is whole or nothing, and the
// sanitizers see no read or write outside a buffer.
TEST_F(AmrCodecTest, DamagedClipsAndRecordingsAreHandledSafely)
{
    // A fixed seed, so every run applies the same damage and any failure repeats.
    std::mt19937 random(20261214);
    const std::string amr = amrOf(6);
    const std::string wav = media_test::wavBytes(media_test::tone(1000));
    for (int round = 0; round < 100; ++round) {
        for (const std::string* original : {&amr, &wav}) {
            std::string bytes = *original;
            // One to six edits per copy: overwrite a byte, cut the file there, insert 1–8 copies
            // of a byte, or flip one bit.
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                const std::size_t at = random() % bytes.size();
                switch (random() % 4) {
                case 0: bytes[at] = static_cast<char>(random()); break;
                case 1: bytes.resize(at); break;
                case 2: bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random()))); break;
                default: bytes[at] ^= static_cast<char>(1 << (random() % 8)); break;
                }
            }
            write("fuzz.bin", bytes);
            // Removed first so a file left by an earlier round can't pass for this round's output.
            pf::file::remove(home.file("fuzz.out"));
            const int decoded = DecodeAMRFileToWAVEFile(home.file("fuzz.bin"), home.file("fuzz.out"));
            if (pf::file::exists(home.file("fuzz.out"))) {
                // Any WAV written holds whole frames; a file cut mid-frame would fail this.
                ASSERT_EQ(read("fuzz.out").size(), 48u + 320u * static_cast<unsigned>(decoded));
            }
            // The same damaged bytes go through the encoder as a WAV. Because the input file
            // exists, the encoder always leaves at least the 6-byte header.
            const int encoded = EncodeWAVEFileToAMRFile(home.file("fuzz.bin"), home.file("fuzz.out"), 1, 16);
            ASSERT_EQ(read("fuzz.out").size(), 6u + 32u * static_cast<unsigned>(encoded));
            if (const auto parsed = pf::WavFile::parse(bytes)) {
                // The parser must never claim more 16-bit samples than the bytes can hold.
                ASSERT_LE(parsed->samples.size() * 2, bytes.size());
            }
        }
    }
}

// The inline players, the manager and the fixture's voice clips.
class VoicePlaybackTest : public pf::test::UITest {
protected:
    // Resets the shared player, the helper and the audio session so no state crosses between
    // tests, then points the API at the fixture server.
    void SetUp() override
    {
        UITest::SetUp();
        QNAudioPlayerManger::reset();
        AudioHelper::reset();
        pf::AudioSession::sharedInstance().reset();
        ApiUrl::setServerRoot(server.baseUrl());
        for (std::int64_t id : {501, 502})
            clips[id] = amrFor(static_cast<int>(id - 490));  // 11 and 12 frames
        // The handler runs on the server's thread, hence the lock around `clips`. An unknown id is
        // answered with 404.
        server.onAction("sns/get_audio_k", [this](const pf::test::FixtureRequest& request) {
            std::lock_guard lock(clipsMutex);
            const auto found = clips.find(std::atoll(request.param("id").c_str()));
            if (found == clips.end())
                return pf::test::FixtureReply::text("no such clip", "text/plain", 404);
            return pf::test::FixtureReply::text(found->second, "audio/amr");
        });
        // Collects every progress notice's userInfo; `listener` serves as the observer token.
        pf::NotificationCenter::defaultCenter().addObserver(listener, kAudioPlayerPlayProcessNotification, nullptr,
                                                            [this](const pf::Notification& n) { notices.push_back(n.userInfo); });

        auto controller = pf::ViewController::create();
        show(controller);
        // Clip a is 4567 ms long and clip b 1200 ms.
        a = QNAudioPlayView::create({10, 100, 280, 44});
        a->setAudioID(501);
        a->setAudioLen(4567);
        b = QNAudioPlayView::create({10, 200, 280, 44});
        b->setAudioID(502);
        b->setAudioLen(1200);
        controller->view()->addSubview(a);
        controller->view()->addSubview(b);
    }
    void TearDown() override
    {
        // The sink captures `this`, so it is cleared before the fixture goes away.
        pf::Log::setSink(nullptr);
        server.stop();  // before the state its handlers read goes
        QNAudioPlayerManger::reset();
        ApiUrl::setServerRoot("");
        UITest::TearDown();
    }

    std::string amrFor(int frames)
    {
        // The tone files are shared: each call overwrites them, and one test uses tone.wav as a
        // ready decoded copy.
        const std::string wav = home->file("tone.wav");
        pf::file::write(wav, media_test::wavBytes(media_test::tone(static_cast<std::size_t>(frames) * 160)));
        EncodeWAVEFileToAMRFile(wav, home->file("tone.amr"), 1, 16);
        return pf::file::read(home->file("tone.amr")).value_or("");
    }
    void waitForDownloads()
    {
        // Fails the test if pending work, downloads included, never settles.
        ASSERT_TRUE(pf::test::waitUntilIdle());
    }
    // The view holds its controls weakly; lock() gets the live ones.
    static std::shared_ptr<pf::Button> button(const std::shared_ptr<QNAudioPlayView>& view) { return view->playBtn.lock(); }
    static double progress(const std::shared_ptr<QNAudioPlayView>& view) { return view->progressView.lock()->progress(); }
    std::vector<pf::Json> noticesFor(std::int64_t id, bool finished)
    {
        std::vector<pf::Json> out;
        for (const auto& n : notices) {
            // Picks one clip's notices: the progress ones (false) or its end notice (true).
            if (n[kAudioPlayerAudioIDKey] == id && n[kAudioPlayerFinishedKey] == finished)
                out.push_back(n);
        }
        return out;
    }
    std::size_t clipRequests() const { return server.requestsForAction("sns/get_audio_k").size(); }
    // The lines logged from here on, as the client writes them at its normal level.
    void captureLog()
    {
        // Log lines can arrive from other threads, hence the mutex.
        pf::Log::setSink([this](pf::Log::Level, const std::string& line) {
            std::lock_guard lock(logMutex);
            logged.push_back(line);
        });
    }
    std::size_t loggedCount(const std::string& line)
    {
        std::lock_guard lock(logMutex);
        return static_cast<std::size_t>(std::ranges::count(logged, line));
    }

    pf::test::FixtureServer server;
    std::mutex clipsMutex;
    std::map<std::int64_t, std::string> clips;
    std::shared_ptr<int> listener = std::make_shared<int>(0);
    std::vector<pf::Json> notices;
    std::shared_ptr<QNAudioPlayView> a, b;
    std::mutex logMutex;
    std::vector<std::string> logged;
};

TEST_F(VoicePlaybackTest, PlayerShowsTheWholeSecondsOfItsClip)
{
    // 4567 ms is shown as whole seconds, 4, followed by U+201D.
    EXPECT_EQ(pf::test::textOf(*a->timeLabel.lock()), "4\u201D");
    EXPECT_EQ(a->timeLabel.lock()->frame(), (pf::Rect{44, 0, 60, 44}));
    EXPECT_EQ(button(a)->frame(), (pf::Rect{0, 0, 44, 44}));
    EXPECT_EQ(a->progressView.lock()->frame(), (pf::Rect{0, 36, 280, 2}));
    EXPECT_TRUE(button(a)->imageForState(pf::ControlState::Normal));
    EXPECT_TRUE(button(a)->imageForState(pf::ControlState::Selected));
}

TEST_F(VoicePlaybackTest, TapDownloadsDecodesAndPlaysWithProgressOnTheClock)
{
    // Capture starts before the tap so the download's lines are kept. The 358-byte clip is logged
    // as 358/1000 rounded to "0.36K".
    captureLog();
    ASSERT_TRUE(pf::test::tap(button(a)));
    EXPECT_TRUE(button(a)->isSelected());
    waitForDownloads();
    // The download's progress shows nowhere but in the log: the clip is 6 + 11 x 32 bytes.
    for (const char* line : {"now load audio:501", "total-k:0.36K", "download completed", "frame = 11"})
        EXPECT_GE(loggedCount(line), 1u) << line;
    // A single request for clip 501, with the format parameter "amr".
    ASSERT_EQ(clipRequests(), 1u);
    const auto request = server.requestsForAction("sns/get_audio_k")[0];
    EXPECT_EQ(request.param("id"), "501");
    EXPECT_EQ(request.param("k"), "amr");

    // The raw clip is cached exactly as served. The decoded copy is 48 + 320 × 11 = 3568 bytes.
    EXPECT_EQ(pf::file::read(QNAudioPlayerManger::amrPath(501)), clips[501]);
    EXPECT_EQ(pf::file::size(QNAudioPlayerManger::accPath(501)), std::optional<std::uint64_t>(48 + 320 * 11));
    // No partial file stays after the decode.
    EXPECT_FALSE(pf::file::exists(QNAudioPlayerManger::accPath(501) + ".part"));

    // 11 frames = 0.22 s: progress at 0.1 and 0.2, then the end.
    pf::RunLoop::main().advance(0.15);
    auto progressNotices = noticesFor(501, false);
    ASSERT_EQ(progressNotices.size(), 1u);
    EXPECT_NEAR(progressNotices[0][kAudioPlayerCurrentTimeKey].get<double>(), 0.1, 1e-6);
    EXPECT_NEAR(progressNotices[0][kAudioPlayerDurationKey].get<double>(), 0.22, 1e-6);
    // Progress is current time over duration: 0.1 / 0.22 ≈ 0.45.
    EXPECT_NEAR(progress(a), 0.1 / 0.22, 1e-6);
    // By 0.25 s the 0.2 s tick has fired and the clip has ended at 0.22, posting its end notice
    // with current time 0.22.
    pf::RunLoop::main().advance(0.1);
    EXPECT_EQ(noticesFor(501, false).size(), 2u);
    ASSERT_EQ(noticesFor(501, true).size(), 1u);
    EXPECT_NEAR(noticesFor(501, true)[0][kAudioPlayerCurrentTimeKey].get<double>(), 0.22, 1e-6);
    EXPECT_FALSE(button(a)->isSelected());
    EXPECT_EQ(progress(a), 0);
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(noticesFor(501, false).size(), 2u);  // the progress timer stopped with the end

    // Again: from the decoded copy, without a request, at once.
    ASSERT_TRUE(pf::test::tap(button(a)));
    // The decoded copy plays at once, so a tick fires within 0.1 s and no second request is made.
    pf::RunLoop::main().advance(0.1);
    EXPECT_EQ(clipRequests(), 1u);
    EXPECT_EQ(noticesFor(501, false).size(), 3u);
}

TEST_F(VoicePlaybackTest, StartingClipBDeselectsClipA)
{
    ASSERT_TRUE(pf::test::tap(button(a)));
    waitForDownloads();
    pf::RunLoop::main().advance(0.1);
    EXPECT_GT(progress(a), 0);

    // Cleared so the first notice after the tap is the one posted by b's start.
    notices.clear();
    ASSERT_TRUE(pf::test::tap(button(b)));
    // a is deselected and reset at the tap itself, before b's clip has even downloaded.
    EXPECT_FALSE(button(a)->isSelected());
    EXPECT_EQ(progress(a), 0);
    EXPECT_TRUE(button(b)->isSelected());
    // The start notice speaks of the clip that gave way.
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0][kAudioPlayerAudioIDKey], 501);
    EXPECT_EQ(notices[0][kAudioPlayerFinishedKey], true);

    waitForDownloads();
    pf::RunLoop::main().advance(0.1);
    // One timer runs: one progress notice per tenth, for B only.
    EXPECT_EQ(noticesFor(502, false).size(), 1u);
    EXPECT_EQ(noticesFor(501, false).size(), 0u);
    EXPECT_TRUE(button(b)->isSelected());
    EXPECT_GT(progress(b), 0);
}

TEST_F(VoicePlaybackTest, TapOnAPlayingClipStopsItAndPostsNothing)
{
    ASSERT_TRUE(pf::test::tap(button(a)));
    waitForDownloads();
    pf::RunLoop::main().advance(0.1);
    notices.clear();
    ASSERT_TRUE(pf::test::tap(button(a)));
    EXPECT_FALSE(button(a)->isSelected());
    EXPECT_EQ(progress(a), 0);
    pf::RunLoop::main().advance(1);
    EXPECT_TRUE(notices.empty());
    // The stop halts the shared player, and nothing has been posted since.
    EXPECT_FALSE(QNAudioPlayerManger::sharedQNAudioPlayerManger().audioPlayer->isPlaying());
}

// The recorder puts no limit on a take: a clip of eleven minutes, as it would come down after
// a long take, downloads, decodes and plays whole.
TEST_F(VoicePlaybackTest, AClipLongerThanTenMinutesPlaysWhole)
{
    // One frame of the tone, again and again: as the decoder sees it, a take as long, at a
    // fraction of the encoder's time.
    const std::string one = amrFor(1);
    // The 6-byte magic plus one 32-byte frame.
    ASSERT_EQ(one.size(), 6u + 32u);
    // 50 frames a second for 660 s makes 33000 frames.
    const int frames = 11 * 60 * 50;
    std::string clip = one.substr(0, 6);
    for (int i = 0; i < frames; ++i)
        clip += one.substr(6);
    {
        // The server thread reads `clips`, hence the lock.
        std::lock_guard lock(clipsMutex);
        clips[505] = clip;
    }
    a->setAudioID(505);
    ASSERT_TRUE(pf::test::tap(button(a)));
    waitForDownloads();
    // 48 + 320 × 33000 = 10,560,048 bytes.
    EXPECT_EQ(pf::file::size(QNAudioPlayerManger::accPath(505)),
              std::optional<std::uint64_t>(48 + 320 * static_cast<std::uint64_t>(frames)));
    const auto& manager = QNAudioPlayerManger::sharedQNAudioPlayerManger();
    ASSERT_TRUE(manager.audioPlayer);
    EXPECT_EQ(manager.audioPlayer->path(), QNAudioPlayerManger::accPath(505));
    // 33000 × 20 ms = 660 s.
    EXPECT_DOUBLE_EQ(manager.audioPlayer->duration(), 660);
    EXPECT_TRUE(manager.audioPlayer->isPlaying());
}

TEST_F(VoicePlaybackTest, EmptyDecodedCopyDownloadsAgain)
{
    // A zero-length decoded copy counts as none, so the tap downloads the clip.
    ASSERT_TRUE(pf::file::write(QNAudioPlayerManger::accPath(502), ""));
    ASSERT_TRUE(pf::test::tap(button(b)));
    waitForDownloads();
    EXPECT_EQ(clipRequests(), 1u);
    EXPECT_EQ(pf::file::size(QNAudioPlayerManger::accPath(502)), std::optional<std::uint64_t>(48 + 320 * 12));
    EXPECT_TRUE(QNAudioPlayerManger::sharedQNAudioPlayerManger().audioPlayer->isPlaying());
}

TEST_F(VoicePlaybackTest, FailedDownloadPlaysNothingAndTheNextStartTriesAgain)
{
    // A 404, an HTML page, and a clip made of the magic plus kAmrMaxClipBytes data-less frames, 6
    // bytes over that size.
    const struct {
        const char* name;
        std::int64_t id;
        std::optional<std::string> served;  // nullopt: 404
    } cases[] = {{"missing clip", 503, std::nullopt},
                 {"not a clip", 504, std::string("<html>gone</html>")},
                 {"a clip larger than we download", 506, "#!AMR\n" + std::string(kAmrMaxClipBytes, '\x7C')}};
    for (const auto& c : cases) {
        if (c.served) {
            std::lock_guard lock(clipsMutex);
            clips[c.id] = *c.served;
        }
        a->setAudioID(c.id);
        // Cleared so the count below covers only this case's two requests.
        server.clearLog();
        ASSERT_TRUE(pf::test::tap(button(a))) << c.name;
        waitForDownloads();
        // The button stays selected after a failed download.
        EXPECT_TRUE(button(a)->isSelected()) << c.name;
        EXPECT_FALSE(pf::file::exists(QNAudioPlayerManger::accPath(c.id))) << c.name;
        EXPECT_FALSE(pf::file::exists(QNAudioPlayerManger::accPath(c.id) + ".part")) << c.name;
        ASSERT_TRUE(pf::test::tap(button(a)));  // deselects
        ASSERT_TRUE(pf::test::tap(button(a)));  // starts again
        waitForDownloads();
        // A failure caches nothing, so the restart asks the server again.
        EXPECT_EQ(clipRequests(), 2u) << c.name;
        // Deselects, ready for the next case.
        ASSERT_TRUE(pf::test::tap(button(a)));
    }
}

TEST_F(VoicePlaybackTest, ADownloadOutlivesAStopOrAnotherClipAndPlaysWhenItArrives)
{
    // Clip A's reply stalls a moment half way; B plays from its decoded copy; C is downloaded.
    clips[503] = amrFor(13);
    server.onAction("sns/get_audio_k", [this](const pf::test::FixtureRequest& request) {
        std::lock_guard lock(clipsMutex);
        const std::int64_t id = std::atoll(request.param("id").c_str());
        auto reply = pf::test::FixtureReply::text(clips[id], "audio/amr");
        if (id == 501) {
            // Clip 501 pauses for 0.3 s after its first 10 bytes, long enough for the taps below
            // to happen mid-download.
            reply.pauseAfterBytes = 10;
            reply.pauseSeconds = 0.3;
        }
        return reply;
    });
    // A ready decoded copy for 502, so b plays without a request.
    ASSERT_TRUE(pf::file::write(QNAudioPlayerManger::accPath(502), pf::file::read(home->file("tone.wav")).value()));
    auto& manager = QNAudioPlayerManger::sharedQNAudioPlayerManger();

    for (bool startAnother : {false, true}) {
        manager.stopPlay();
        // 501's copy is removed each round so that every round downloads it.
        pf::file::remove(QNAudioPlayerManger::accPath(501));
        server.clearLog();
        ASSERT_TRUE(pf::test::tap(button(a)));
        // Waits until the server has seen the request, so the next tap falls inside the download.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([this] { return clipRequests() > 0; }));
        // A tap on A again stops it; a tap on B plays B from its copy.
        ASSERT_TRUE(pf::test::tap(startAnother ? button(b) : button(a)));
        // Neither a stop nor b's start cancels 501's download.
        EXPECT_EQ(pf::HttpClient::shared().activeCount(), 1u) << startAnother;
        if (startAnother) {
            EXPECT_EQ(manager.audioPlayer->path(), QNAudioPlayerManger::accPath(502));
        }
        // When A arrives it plays, in place of whatever plays then.
        waitForDownloads();
        EXPECT_TRUE(pf::file::exists(QNAudioPlayerManger::accPath(501))) << startAnother;
        ASSERT_TRUE(manager.audioPlayer) << startAnother;
        EXPECT_EQ(manager.audioPlayer->path(), QNAudioPlayerManger::accPath(501)) << startAnother;
        EXPECT_TRUE(manager.audioPlayer->isPlaying()) << startAnother;
    }

    // Another clip that has to come down itself gives up the download held.
    manager.stopPlay();
    pf::file::remove(QNAudioPlayerManger::accPath(501));
    server.clearLog();
    ASSERT_TRUE(pf::test::tap(button(a)));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([this] { return clipRequests() > 0; }));
    // 503 has no decoded copy, so starting it downloads. That cancels 501's download, so 501 never
    // gets a decoded copy.
    manager.startPlayWithAudioID(503);
    waitForDownloads();
    EXPECT_EQ(manager.audioPlayer->path(), QNAudioPlayerManger::accPath(503));
    EXPECT_FALSE(pf::file::exists(QNAudioPlayerManger::accPath(501)));
}

TEST_F(VoicePlaybackTest, ProgressArcStartsAtTheTopAndTurnsClockwise)
{
    auto bar = PlayProgressBar::create({0, 0, 40, 40});
    bar->setLineWidth(4);
    bar->setStrokeColor(pf::Color::rgb255(255, 0, 0));
    // A quarter of the circle, drawn clockwise from twelve o'clock.
    bar->setValue(0.25);
    const auto pixels = pf::test::render(*bar, 1);
    auto red = [&](int x, int y) {
        return pf::test::colorNear(pf::pixelAt(pixels.get(), x, y), pf::Color::rgb255(255, 0, 0), 0.3);
    };
    EXPECT_TRUE(red(34, 6));    // between twelve and three o'clock, on the circle
    EXPECT_FALSE(red(6, 6));    // before twelve
    EXPECT_FALSE(red(34, 34));  // past three
    // Nothing is drawn at the centre; only the ring is stroked.
    EXPECT_TRUE(pf::test::colorNear(pf::pixelAt(pixels.get(), 20, 20), pf::Color::white()));
}

TEST_F(VoicePlaybackTest, PreviewSessionFollowsTheRoute)
{
    auto& session = pf::AudioSession::sharedInstance();
    AudioHelper helper;
    captureLog();
    // Sets the Playback category, activates the session and routes output to the speaker.
    helper.initSession();
    // Printing the category only logs it.
    EXPECT_EQ(loggedCount("audio category: Playback"), 1u);
    EXPECT_EQ(session.category(), pf::AudioCategory::Playback);
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(session.isOutputOverriddenToSpeaker());

    std::vector<std::string> posted;
    // The observers record the names of the three route notifications as they are posted.
    for (const char* name : {kLostMicroPhoneNotification, kPluggInMicrophoneNotification, kUnpluggingHeadsetNotification})
        pf::NotificationCenter::defaultCenter().addObserver(listener, name, nullptr,
                                                            [&posted](const pf::Notification& n) { posted.push_back(n.name); });
    // A headphone without a microphone posts the plug-in notice, and a headset with one posts
    // nothing. Losing a suitable route posts the lost-microphone notice and logs the category
    // again. A category change posts nothing. Going back to the speaker posts the unplug notice
    // and restores the speaker override. Every change logs its reason code.
    const struct {
        const char* route;
        int reason;
        bool microphone;
        std::vector<std::string> posted;
        bool speaker;
        bool printsCategory;
    } cases[] = {
        {"Headphone", pf::AudioRouteChangeReason::NewDeviceAvailable, false, {kPluggInMicrophoneNotification}, false, false},
        {"HeadsetInOut", pf::AudioRouteChangeReason::NewDeviceAvailable, true, {}, false, false},
        {"HeadsetInOut", pf::AudioRouteChangeReason::NoSuitableRouteForCategory, true, {kLostMicroPhoneNotification}, false, true},
        {"HeadsetInOut", pf::AudioRouteChangeReason::CategoryChange, true, {}, false, false},
        {"Speaker", pf::AudioRouteChangeReason::OldDeviceUnavailable, true, {kUnpluggingHeadsetNotification}, true, false},
    };
    for (const auto& c : cases) {
        // Both are cleared for each case so each change is checked on its own.
        posted.clear();
        {
            std::lock_guard lock(logMutex);
            logged.clear();
        }
        session.changeRoute(c.route, c.reason, c.microphone);
        EXPECT_EQ(posted, c.posted) << c.route << " " << c.reason;
        EXPECT_EQ(session.isOutputOverriddenToSpeaker(), c.speaker) << c.route << " " << c.reason;
        EXPECT_EQ(loggedCount(pf::format("audio route change reason: %d", c.reason)), 1u) << c.route << " " << c.reason;
        EXPECT_EQ(loggedCount("audio category: Playback"), c.printsCategory ? 1u : 0u) << c.route << " " << c.reason;
    }
    // A second session set-up does not listen twice.
    helper.initSession();
    posted.clear();
    session.changeRoute("Speaker", pf::AudioRouteChangeReason::OldDeviceUnavailable);
    // One notice, not two: the second set-up added no extra observer.
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(VoicePlaybackTest, DemoCommunityServesClipsOurDecoderPlays)
{
    // The demo server with its demo resources, serving the core and media actions.
    DemoServer demo{0, pf::file::join(PF_DEFAULT_RESOURCE_DIR, "demo")};
    registerCoreActions(demo);
    registerMediaActions(demo);
    ApiUrl::setServerRoot(demo.baseUrl());
    a->setAudioID(9301);
    ASSERT_TRUE(pf::test::tap(button(a)));
    waitForDownloads();
    // 4567 ms of voice: 228 whole frames.
    EXPECT_EQ(pf::file::size(QNAudioPlayerManger::accPath(9301)), std::optional<std::uint64_t>(48 + 320 * 228));
    const auto& manager = QNAudioPlayerManger::sharedQNAudioPlayerManger();
    ASSERT_TRUE(manager.audioPlayer);
    // 228 × 0.02 s = 4.56 s.
    EXPECT_NEAR(manager.audioPlayer->duration(), 4.56, 1e-9);
    EXPECT_TRUE(manager.audioPlayer->isPlaying());
}

}  // namespace
