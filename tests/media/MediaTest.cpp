// The media layer on the silent device and the manual clock: playing and recording keep the
// clock's time, pictures are chosen by answering the picker, the album writes its files, and
// the camera's frames come at their rate.
#include <gtest/gtest.h>

#include "app/sample-media/Speech.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Album.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/CameraFrameSource.h"
#include "platform/media/ImagePicker.h"
#include "platform/media/SilentAudioDevice.h"
#include "tests/support/TempHome.h"

namespace {

// Each test runs on a manual clock started at 1.7e9 s, so time moves only when a test advances it.
// The silent device, audio session and picker are reset first, so no input file, route or
// presented picker carries over from an earlier test.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pf::RunLoop::main().useManualClock(1.7e9);
        pf::SilentAudioDevice::reset();
        pf::AudioSession::sharedInstance().reset();
        pf::ImagePicker::reset();
    }
    // The device and picker are reset again on the way out, so an input file, a picker host or a
    // presented picker left by this test does not reach the next one.
    void TearDown() override
    {
        pf::SilentAudioDevice::reset();
        pf::ImagePicker::reset();
    }

    // A failed write is recorded as a failure, but the path is still returned, so later steps fail
    // on their own checks.
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = home.file(name);
        EXPECT_TRUE(pf::file::write(path, bytes));
        return path;
    }
    // Encodes a solid image of the given size as PNG data and writes it under `name`.
    std::string picture(const std::string& name, pf::Size size, pf::Color color = pf::Color::rgb255(200, 40, 40))
    {
        return writeFile(name, pf::Image::withColor(color, size)->pngData());
    }

    pf::test::TempHome home;
};

// Counts end reports and keeps the clock time of the last one, so a test can check both that the
// end came and when it came.
struct PlayerEnds : pf::AudioPlayerDelegate {
    int finished = 0;
    double at = 0;
    void audioPlayerDidFinishPlaying(pf::AudioPlayer&, bool) override
    {
        ++finished;
        at = pf::RunLoop::main().now();
    }
};

TEST_F(MediaTest, PlayerKeepsTheClocksTimeAndReportsTheEnd)
{
    EXPECT_TRUE(pf::AudioDevice::shared()->isSilent());
    // 12000 samples lasting 1.5 s means this file plays at 8000 samples per second.
    const auto player = pf::AudioPlayer::create(writeFile("clip.wav", media_test::wavBytes(media_test::tone(12000))));
    ASSERT_TRUE(player);
    auto ends = std::make_shared<PlayerEnds>();
    player->delegate = ends;
    EXPECT_DOUBLE_EQ(player->duration(), 1.5);

    const double start = pf::RunLoop::main().now();
    ASSERT_TRUE(player->play());
    pf::RunLoop::main().advance(0.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);

    // Stopped, it stays where it was and reports no end; playing on finishes a second later.
    player->stop();
    // The 2 s spent stopped do not count toward playback, and no end is reported.
    pf::RunLoop::main().advance(2);
    EXPECT_EQ(ends->finished, 0);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
    player->play();
    pf::RunLoop::main().advance(1.2);
    EXPECT_EQ(ends->finished, 1);
    // Play resumes at 0.5 s, so the remaining 1.0 s ends within the 1.2 s advance. The end lands
    // at 0.5 + 2 + 1.0 = 3.5 s after the start.
    EXPECT_NEAR(ends->at - start, 3.5, 1e-6);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MediaTest, PlayerRefusesWhatIsNotAWavFile)
{
    std::string error;
    // Bytes with an AMR header are not a WAV, so create fails and fills `error`. A missing file
    // fails as well, with no error pointer given.
    EXPECT_FALSE(pf::AudioPlayer::create(writeFile("clip.wav", "#!AMR\nnot a wav"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pf::AudioPlayer::create(home.file("missing.wav")));
}

TEST_F(MediaTest, RecorderRecordsTheWavItWasFedForTheTimeOnTheClock)
{
    const auto fed = media_test::speech(2.0);
    // The silent device reads its input from this WAV file instead of a microphone.
    pf::SilentAudioDevice::setInputFile(writeFile("fed.wav", media_test::wavBytes(fed)));
    const auto recorder = pf::AudioRecorder::create(pf::Home::tmp() + "rec.wav");
    recorder->meteringEnabled = true;
    ASSERT_TRUE(recorder->record());
    pf::RunLoop::main().advance(0.2);
    EXPECT_NEAR(recorder->currentTime(), 0.2, 1e-6);
    // Meter values are read only after updateMeters. With metering on and speech fed in, the peak
    // level exceeds 0.05 while the peak power stays below 0.
    recorder->updateMeters();
    EXPECT_GT(recorder->peakLevel(), 0.05);
    EXPECT_LT(recorder->peakPowerForChannel(0), 0);
    // 0.2 + 1.3 = 1.5 s recorded. After stop, currentTime goes back to 0 while recordedDuration
    // keeps 1.5.
    pf::RunLoop::main().advance(1.3);
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 0);
    EXPECT_DOUBLE_EQ(recorder->recordedDuration(), 1.5);

    const auto wav = pf::WavFile::read(pf::Home::tmp() + "rec.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 8000);
    EXPECT_EQ(wav->channels, 1);
    // At 8000 samples per second, 1.5 s is exactly the first 12000 samples of the fed speech.
    EXPECT_EQ(wav->samples, std::vector<std::int16_t>(fed.begin(), fed.begin() + 12000));
}

TEST_F(MediaTest, RecorderHearsSilenceOnceItsInputRunsOutAndResamples)
{
    // 0.5 s at 16 kHz stereo, recorded for a second.
    std::vector<std::int16_t> stereo;
    // Interleaves each sample with a zero second channel, so 8000 frames at 16 kHz last 0.5 s.
    for (std::int16_t s : media_test::tone(8000, 300)) {
        stereo.push_back(s);
        stereo.push_back(0);
    }
    pf::SilentAudioDevice::setInputFile(writeFile("fed.wav", media_test::wavBytes(stereo, 16000, 2)));
    const auto recorder = pf::AudioRecorder::create(home.file("rec.wav"));
    ASSERT_TRUE(recorder->record());
    pf::RunLoop::main().advance(1);
    recorder->stop();
    const auto wav = pf::WavFile::read(home.file("rec.wav"));
    ASSERT_TRUE(wav);
    // One second at 8000 Hz mono gives 8000 samples. The first 4000 come from the half second of
    // input, and the rest are silence once the input ran out.
    ASSERT_EQ(wav->samples.size(), 8000u);
    const auto source = media_test::tone(8000, 300);
    // Each recorded sample equals the first channel of every second 16 kHz frame.
    for (std::size_t i = 0; i < 4000; ++i)
        ASSERT_EQ(wav->samples[i], source[2 * i]) << i;
    for (std::size_t i = 4000; i < 8000; ++i)
        ASSERT_EQ(wav->samples[i], 0) << i;
}

TEST_F(MediaTest, PickerIsAnsweredWithPicturesOrCancelled)
{
    // `a` is 1600 x 800, so it exercises scaling and the square crop. `b` is small, and the text
    // file is not a picture.
    const std::string a = picture("a.png", {1600, 800});
    const std::string b = picture("b.png", {30, 30});
    const std::string notPicture = writeFile("note.txt", "hello");

    // A limit of 0 allows any number of pictures, while 1 keeps only the first readable one.
    // Unreadable answers are dropped, and an answer with nothing readable ends as a cancel.
    struct Run {
        const char* name;
        int limit;
        bool editing;
        std::vector<std::string> answer;  // empty: cancel
        std::vector<std::string> picked;
    } runs[] = {
        {"several", 0, false, {a, notPicture, b}, {a, b}},
        {"single keeps the first", 1, false, {b, a}, {b}},
        {"cancel", 0, false, {}, {}},
        {"nothing readable is a cancel", 1, false, {notPicture}, {}},
        {"editing crops a square", 1, true, {a}, {a}},
    };
    for (const auto& run : runs) {
        auto picker = pf::ImagePicker::create(pf::ImagePickerSource::SavedPhotosAlbum);
        picker->selectionLimit = run.limit;
        picker->allowsEditing = run.editing;
        std::vector<pf::PickedImage> picked;
        int finishes = 0;
        int cancels = 0;
        picker->onFinish = [&](const std::vector<pf::PickedImage>& images) {
            ++finishes;
            picked = images;
        };
        picker->onCancel = [&] { ++cancels; };
        picker->present();
        // The weak pointer shows, after the answer, that the picker is freed once it leaves the
        // presented list.
        std::weak_ptr<pf::ImagePicker> weak = picker;
        picker.reset();  // the presented picker lives until it is answered
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u) << run.name;
        if (run.answer.empty())
            pf::ImagePicker::presented()[0]->cancel();
        else
            pf::ImagePicker::presented()[0]->finishPicking(run.answer);
        EXPECT_TRUE(pf::ImagePicker::presented().empty()) << run.name;
        EXPECT_FALSE(weak.lock()) << run.name;

        // Exactly one of the two callbacks fires in each run.
        EXPECT_EQ(finishes + cancels, 1) << run.name;
        std::vector<std::string> paths;
        for (const auto& p : picked) {
            paths.push_back(p.path);
            // Every picked image carries its original, a 75 x 75 thumbnail and a full-screen image
            // at most 640 pixels wide. An edited image is present only when editing was allowed.
            EXPECT_TRUE(p.original) << run.name;
            EXPECT_EQ(static_cast<bool>(p.edited), run.editing) << run.name;
            EXPECT_EQ(p.thumbnail->size(), (pf::Size{75, 75})) << run.name;
            EXPECT_LE(p.fullScreenImage->pixelWidth(), 640) << run.name;
        }
        EXPECT_EQ(paths, run.picked) << run.name;
        if (run.editing) {
            ASSERT_EQ(picked.size(), 1u);
            // Editing crops the 1600 x 800 picture to a square on its shorter side, 800 x 800.
            EXPECT_EQ(picked[0].edited->size(), (pf::Size{800, 800}));
            // The 1600 x 800 picture fits the screen's 640 pixels across, its shape kept.
            EXPECT_EQ(picked[0].fullScreenImage->pixelWidth(), 640);
            EXPECT_EQ(picked[0].fullScreenImage->pixelHeight(), 320);
        }
    }
}

TEST_F(MediaTest, PickerGoesToTheProgramsHost)
{
    std::vector<pf::ImagePickerSource> asked;
    // With a host set, each presented picker goes to it instead of the presented list; this host
    // cancels at once.
    pf::ImagePicker::setHost([&](const std::shared_ptr<pf::ImagePicker>& picker) {
        asked.push_back(picker->sourceType);
        picker->cancel();
    });
    int cancels = 0;
    auto picker = pf::ImagePicker::create(pf::ImagePickerSource::Camera);
    picker->onCancel = [&] { ++cancels; };
    picker->present();
    EXPECT_EQ(asked, std::vector<pf::ImagePickerSource>{pf::ImagePickerSource::Camera});
    EXPECT_EQ(cancels, 1);
    // A second answer is not heard.
    picker->cancel();
    picker->finishPicking({picture("a.png", {4, 4})});
    EXPECT_EQ(cancels, 1);
}

TEST_F(MediaTest, AlbumSavesUnderNewNamesAndReportsOnTheNextTurn)
{
    const auto image = pf::Image::withColor(pf::Color::rgb255(10, 120, 200), {32, 24});
    std::vector<pf::AlbumSaveResult> reports;
    auto record = [&](const pf::AlbumSaveResult& result) { reports.push_back(result); };
    // Saves report asynchronously: nothing arrives until the run loop runs, and then both reports
    // come in call order.
    pf::Album::saveImage(image, record);
    pf::Album::saveImage(image, record);
    EXPECT_TRUE(reports.empty());
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& report : reports) {
        EXPECT_TRUE(report.saved);
        EXPECT_EQ(report.error, "");
    }

    const auto files = pf::Album::pictures();
    ASSERT_EQ(files.size(), 2u);
    // Files are numbered from IMG_0001 in save order, and pictures() lists them in that order.
    EXPECT_EQ(files[0], home.file("Pictures/IMG_0001.jpg"));
    EXPECT_EQ(files[1], home.file("Pictures/IMG_0002.jpg"));
    EXPECT_EQ(reports[1].path, files[1]);
    const auto saved = pf::Image::fromFile(files[1]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 32);
    EXPECT_EQ(pf::file::list(home.file("Pictures")).size(), 2u);  // no temporary file left
}

TEST_F(MediaTest, AlbumReportsAnErrorWhenItsFolderCannotBeWritten)
{
    // A file where the folder should be: nothing can go in (also for root, unlike a mode).
    ASSERT_TRUE(pf::file::write(home.file("Pictures"), "in the way"));
    std::optional<pf::AlbumSaveResult> report;
    pf::Album::saveImage(pf::Image::withColor(pf::Color::black(), {8, 8}),
                         [&](const pf::AlbumSaveResult& result) { report = result; });
    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->saved);
    EXPECT_FALSE(report->error.empty());
    // A failed save reports an empty path along with its error.
    EXPECT_EQ(report->path, "");
    // The file in the way keeps its contents.
    EXPECT_EQ(*pf::file::read(home.file("Pictures")), "in the way");
}

TEST_F(MediaTest, CameraFramesComeAtTheirRateRoundTheFiles)
{
    const std::string red = picture("red.png", {8, 8}, pf::Color::rgb255(255, 0, 0));
    const std::string blue = picture("blue.png", {8, 8}, pf::Color::rgb255(0, 0, 255));
    const std::string broken = writeFile("broken.png", "\x89PNG broken");
    // At 5 frames per second, frames come every 0.2 s, so 0.65 s gives frames at 0.2, 0.4 and 0.6.
    // The broken file is passed over and the list wraps, so the colours go red, blue, red, giving
    // blue values 0, 1, 0.
    auto camera = pf::CameraFrameSource::create({red, broken, blue}, 5);
    std::vector<double> times;
    std::vector<double> blues;
    camera->onFrame = [&](const pf::ImagePtr& frame) {
        times.push_back(pf::RunLoop::main().now());
        blues.push_back(frame->pixelAt({4, 4}).b);
    };
    const double start = pf::RunLoop::main().now();
    camera->start();
    pf::RunLoop::main().advance(0.65);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0] - start, 0.2, 1e-6);
    EXPECT_NEAR(times[2] - start, 0.6, 1e-6);
    EXPECT_EQ(blues, (std::vector<double>{0, 1, 0}));
    // After stop, another second on the clock adds no frames to the count.
    camera->stop();
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(camera->frameCount(), 3);
}

TEST_F(MediaTest, EachNewCameraOverTheSamePicturesShowsTheNextOneFirst)
{
    const std::string red = picture("red.png", {8, 8}, pf::Color::rgb255(255, 0, 0));
    const std::string blue = picture("blue.png", {8, 8}, pf::Color::rgb255(0, 0, 255));
    const std::string green = picture("green.png", {8, 8}, pf::Color::rgb255(0, 255, 0));
    const std::string broken = writeFile("broken.png", "\x89PNG broken");
    const std::vector<std::string> files{red, broken, blue, green};
    // The colour of the first frame a new camera over `shown` delivers, when it is started.
    auto firstFrame = [](const std::vector<std::string>& shown, bool started = true) {
        // No rate is given, so the default applies; half a second must bring at least one frame.
        auto camera = pf::CameraFrameSource::create(shown);
        std::string seen;
        camera->onFrame = [&](const pf::ImagePtr& frame) {
            if (seen.empty()) {
                const pf::Color c = frame->pixelAt({4, 4});
                seen = c.r > 0.5 ? "red" : c.g > 0.5 ? "green" : "blue";
            }
        };
        if (started)
            camera->start();
        pf::RunLoop::main().advance(0.5);
        return seen;
    };
    // Cameras over the same list share a turn that moves on with each shown picture. The first
    // camera shows red, the next blue because the broken file is skipped, an unstarted camera
    // takes no turn, then green, then red after wrapping. A different list keeps its own turn.
    EXPECT_EQ(firstFrame(files), "red");
    EXPECT_EQ(firstFrame(files), "blue") << "a file that is no picture is passed over";
    EXPECT_EQ(firstFrame(files, false), "") << "a camera that showed nothing";
    EXPECT_EQ(firstFrame(files), "green") << "leaves the turn where it was";
    EXPECT_EQ(firstFrame({blue, red}), "blue") << "other pictures have a turn of their own";
    EXPECT_EQ(firstFrame(files), "red") << "round again";
}

TEST_F(MediaTest, RouteChangesArePostedWithTheirReason)
{
    auto& session = pf::AudioSession::sharedInstance();
    // A fresh session is on the Speaker route.
    EXPECT_EQ(session.currentRouteName(), "Speaker");
    // `owner` stays alive until the test ends, so the observer registered under it keeps hearing
    // posts.
    auto owner = std::make_shared<int>(0);
    std::vector<pf::Json> seen;
    pf::NotificationCenter::defaultCenter().addObserver(owner, pf::AudioSession::kAudioSessionRouteChangeNotification,
                                                        nullptr, [&](const pf::Notification& n) { seen.push_back(n.userInfo); });
    // The post happens within changeRoute, since the count is checked right after the call.
    session.changeRoute("Headphone", pf::AudioRouteChangeReason::NewDeviceAvailable, false);
    ASSERT_EQ(seen.size(), 1u);
    // The reason is posted as a number, and NewDeviceAvailable gives 1; the route it replaced goes
    // under previousRoute.
    EXPECT_EQ(seen[0]["reason"], 1);
    EXPECT_EQ(seen[0]["previousRoute"], "Speaker");
    EXPECT_EQ(session.currentRouteName(), "Headphone");
    // With the last argument false, the new route reports no input available.
    EXPECT_FALSE(session.isInputAvailable());
}

}  // namespace
