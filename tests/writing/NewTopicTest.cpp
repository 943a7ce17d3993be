// The new-topic screen: a whole topic from the form to the request, the refusals in the order
// they are checked, and the draft's life in the user defaults.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>

#include "core/Pindao.h"
#include "core/ScreenKeys.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/QNAppSetting.h"
#include "core/Screens.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/media/Album.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "tests/writing/WritingFixture.h"
#include "writing/DrawPad.h"
#include "writing/NewPostViewController.h"
#include "writing/QNWaitUploadImageView.h"
#include "writing/SelectLocationTVC.h"

namespace {

using pf::Json;
using pf::test::FixtureReply;

// Drives the new-topic screen end to end against a fixture server, which answers picture and audio
// uploads and the lbbs/new_post_plus action, while the archived app-setting file offers anonymity
// and a fixed location is stored before each test. Helpers present the screen over a host
// controller, feed pictures through the album picker, pick a channel through a placeholder chooser
// whose delegate is called directly, and type title and body through the focused field. Each test
// then calls sendPost or back and inspects the recorded requests, the visible alerts and toasts,
// the analytics events, and the draft keys in the user defaults. SetUp must run before open, and
// an answer set with onAction governs the requests made after it.
class NewTopicTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        answerUploads();
        // The audio answer's id 12 and length 1500 are what the whole-topic test expects in the
        // body as the tag [yy:12:1500].
        server.onAction("comm/up_audio", FixtureReply::json({{"ret", 1}, {"audio_id", 12}, {"xlen", 1500}}));
        // Post id 9001 is the one the whole-topic test looks for in the last analytics event.
        server.onAction("lbbs/new_post_plus", FixtureReply::json({{"ret", 1}, {"post_id", 9001}}));
        // Anonymity is offered by default; the preset-channel test turns it off again before
        // opening its screen.
        setAnonymity(true);
        // With these values the request carries gps_lat "30.500000" and gps_lng "114.250000", six
        // decimals each.
        QNAppSetting::standardSetting().setLatitude(30.5);
        QNAppSetting::standardSetting().setLongitude(114.25);
        // Every screen is presented over this host, and dismissing from it closes whatever the
        // form has pushed.
        host = pf::ViewController::create();
        show(host);
    }
    static void setAnonymity(bool offered)
    {
        // The setting travels as text, "1" or "0", in a one-entry list under the key
        // isOpenAnonymity.
        const Json document = {{"ret", 1},
                               {"list", Json::array({{{"key", "isOpenAnonymity"}, {"setting", offered ? "1" : "0"}}})}};
        const std::string name = QNAppSetting::appSettingFileName();
        // A fatal assertion in this helper only returns from the helper, so the calling test keeps
        // running after a failed write.
        ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath(name), document, name));
        // The shared setting is told to update after the file is archived, so that the next screen
        // opened sees the new value.
        QNAppSetting::standardSetting().updateData();
    }
    std::shared_ptr<NewPostViewController> open(const ScreenArgs& args = {})
    {
        // The cast yields null when the presented controller is not a NewPostViewController, which
        // is why callers assert the result.
        auto screen = std::dynamic_pointer_cast<NewPostViewController>(Screens::present("NewPostViewController", args, host, false));
        pf::test::settle();
        return screen;
    }
    std::string albumPicture(int shade)
    {
        // The file name is built from the shade, so two calls with the same shade write the same
        // file.
        const std::string path = home->file("pick" + std::to_string(shade) + ".png");
        // EXPECT rather than ASSERT: the path is returned even if the write fails, and the failure
        // is still reported.
        EXPECT_TRUE(pf::file::write(path, picture(shade)->pngData()));
        return path;
    }
    void addFromAlbum(NewPostViewController& screen, const std::vector<std::string>& files)
    {
        // Takes the user's path: the add-photo action opens the action sheet, and its album button
        // opens the picker.
        screen.waitUploadImageviewDidClickedAddPhotoBtn();
        ASSERT_TRUE(pf::test::visibleActionSheet());
        ASSERT_TRUE(pf::test::chooseAlertButton("从相册选择"));
        // Exactly one picker must be up, so index 0 below is the one this call opened.
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
        pf::ImagePicker::presented()[0]->finishPicking(files);
    }
    // The screen the form pushed last, as the placeholder of its class shows it.
    std::shared_ptr<PlaceholderViewController> pushed(NewPostViewController& screen)
    {
        // Settling first lets a push that is still animating land before the top controller is
        // read; a top that is not a placeholder gives null.
        pf::test::settle();
        return std::dynamic_pointer_cast<PlaceholderViewController>(screen.navigationController()->topViewController());
    }
    void chooseChannel(NewPostViewController& screen, const std::string& id, const std::string& name)
    {
        // The chooser as a placeholder that keeps what it was given; the form is its delegate.
        Screens::addPlaceholder("SelectedPindaoTVC");
        // Row 1 of section 2 is the channel row; row 0 of that section opens the location picker
        // instead.
        screen.didSelectRowAtIndexPath(*screen.tableView, pf::IndexPath::forRow(1, 2));
        auto chooser = pushed(screen);
        ASSERT_TRUE(chooser);
        ASSERT_EQ(chooser->screenClassName(), "SelectedPindaoTVC");
        auto pindao = std::make_shared<Pindao>();
        pindao->pindaoId = id;
        pindao->name = name;
        // The delegate is kept weakly in the chooser's arguments, so lock gives null once the form
        // is gone.
        auto delegate = chooser->args().get(keys::selectedPindaoDelegate).lock();
        ASSERT_TRUE(delegate);
        // A real chooser is created only to fill the callback's first parameter; the placeholder
        // is what sits on the stack.
        auto real = SelectedPindaoTVC::create();
        delegate->SelectedPindaoTVC(*real, pindao);
        // The chooser is popped without animation so the form is on top again before the caller
        // goes on; the id may be empty, as the refusals test uses it.
        screen.navigationController()->popViewControllerAnimated(false);
        pf::test::settle();
    }
    // Title and body typed as a person would.
    void write(NewPostViewController& screen, const std::string& title, const std::string& body)
    {
        // Focus must be taken first, since typeText goes to whichever field is first responder.
        ASSERT_TRUE(screen.titleText->becomeFirstResponder());
        pf::test::typeText(title);
        // Typing rather than setting text runs the screen's own edit handling, which the
        // draft-timing test relies on.
        ASSERT_TRUE(screen.contentTV->becomeFirstResponder());
        pf::test::typeText(body);
    }
    std::string clip()
    {
        // The file name carries 1500, the same length later passed to audioRecordViewCreatedAudio.
        const std::string path = home->file("tmp/0_user_tmp1.1500.umamr");
        // The tmp folder is made first so the write below has a folder to land in.
        EXPECT_TRUE(pf::file::createFolders(home->file("tmp")));
        // The content is the AMR header line followed by 32 filler bytes.
        EXPECT_TRUE(pf::file::write(path, std::string("#!AMR\n") + std::string(32, '\x3c')));
        return path;
    }
    static bool draftKept()
    {
        auto& defaults = pf::UserDefaults::standard();
        // Reloading makes the check read what is on disk rather than values cached in memory.
        defaults.reload();
        // Any one of the five keys counts as a kept draft; true only if the screen left at least
        // one behind.
        return defaults.has("title") || defaults.has("content") || defaults.has("pindao") || defaults.has("pindaoId") ||
               defaults.has("niming");
    }

    // Presenting controller for every screen opened in a test.
    std::shared_ptr<pf::ViewController> host;
};

TEST_F(NewTopicTest, AWholeTopicReachesTheServerAndOpensItsPage)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    write(*screen, "周末湖边", "约起[微笑]");
    // Two album pictures and one doodle make the three grid entries awaited below.
    addFromAlbum(*screen, {albumPicture(10), albumPicture(20)});
    screen->newPostBoxViewDrawImage(*screen->boxView, picture(30));  // a doodle goes through the album
    // The pictures join the grid asynchronously, so the test waits until all three are there.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->waitView->imageList->size() == 3; }));
    // The recorder argument is null; the clip path and its length 1500 are all the form uses here,
    // and the visible count label shows the clip was taken.
    screen->boxView->audioRecordViewCreatedAudio(nullptr, clip(), 1500);
    EXPECT_FALSE(screen->boxView->audioNumLabel->isHidden());

    screen->didSelectRowAtIndexPath(*screen->tableView, pf::IndexPath::forRow(0, 2));
    pf::test::settle();
    auto picker = std::dynamic_pointer_cast<SelectLocationTVC>(screen->navigationController()->topViewController());
    ASSERT_TRUE(picker);
    // One place comes back; selecting row 1 picks that place, and the location label then reads
    // its name.
    picker->loadedPlaces(Json{{"message", "ok"}, {"results", {{{"name", "东湖公园"}, {"address", "城关区"}}}}}, "");
    picker->didSelectRowAtIndexPath(*picker->tableView(), pf::IndexPath::forRow(1, 0));
    pf::test::settle();
    chooseChannel(*screen, "101", "湖畔闲话");
    EXPECT_EQ(screen->locationLabel->text(), "东湖公园");
    EXPECT_EQ(screen->pindaoLabel->text(), "湖畔闲话");

    ASSERT_TRUE(finishTransfers());
    // Sending before the clip is uploaded would be refused, so the test waits for the upload flag
    // first.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->boxView->waitUploadAudio->isUploadSuccess; }));
    screen->sendPost();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_post_plus").size(), 1u);
    const auto sent = requests("lbbs/new_post_plus")[0];
    // The uploads answer in any order; the tags go in grid order.
    std::string tags;
    // Tags are read from the grid in its order, since the three uploads may be answered in any
    // order.
    for (const auto& image : *screen->waitView->imageList)
        tags += *image->imageId;
    // Only the total length is compared: three tags shaped like [img:NNN] with three-digit ids.
    EXPECT_EQ(tags.size(), std::string("[img:500][img:501][img:502]").size());
    // The body's [微笑] goes out as [f000]; then a newline, the clip tag from the audio answer,
    // another newline and the picture tags. The x fields stay empty because the clip rides in the
    // body, and nm_post is "no" since the switch was never turned on.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"uid", "10001"},      {"subject", "周末湖边"},  {"kind_id", "101"},
        {"content", "约起[f000]\n[yy:12:1500]\n" + tags},
        {"xid", ""},           {"xkind", ""},          {"xlen", ""},
        {"gps_lng", "114.250000"}, {"gps_lat", "30.500000"}, {"addr", "东湖公园"},
        {"img_id", "0"},       {"nm_post", "no"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.param(key), value) << key;

    pf::test::settle();
    auto top = screen->navigationController()->topViewController();
    // After a successful send the topic page is pushed over the form.
    EXPECT_NE(top, screen);
    // The new topic's back arrow sits as the presented screens' arrows do.
    ASSERT_TRUE(top->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(top->navigationItem()->leftBarButtonItem()->imageInsets(), (pf::EdgeInsets{0, -8, 0, 8}));
    // A successful send leaves none of the draft keys behind.
    EXPECT_FALSE(draftKept());
    const auto events = pf::AnalyticsService::pageStats().recorder().entries("event");
    ASSERT_FALSE(events.empty());
    // The last event carries both the post id from the reply and the channel id 101.
    EXPECT_NE(events.back().dump().find("9001"), std::string::npos);
    EXPECT_NE(events.back().dump().find("101"), std::string::npos);
}

TEST_F(NewTopicTest, RefusalsComeInTheirOrderAndSendNothing)
{
    auto screen = open();
    ASSERT_TRUE(screen);
    // Each step's arrangement starts from the state the previous steps left, so the order below is
    // the order of the checks.
    struct Step {
        const char* name;
        std::function<void()> arrange;
        std::string toastOrAlert;
    };
    auto slow = FixtureReply::json({{"ret", 1}, {"img_id", 77}});
    // The 0.4 s delay keeps the picture uploading when sendPost runs right after it is added.
    slow.delay = 0.4;
    const std::vector<Step> steps{
        {"signed out", [&] { signOut(); }, "请登录后再发表新话题"},
        {"picture uploading",
         [&] {
             // Signing in clears the first refusal, so the next one in order can show.
             signIn();
             server.onAction("comm/comm_up_img", slow);
             screen->addPicture(picture(1), picture(1));
         },
         "图片还未上传完"},
        {"picture failed",
         [&] {
             ASSERT_TRUE(finishTransfers());
             // A ret of 0 fails this picture; the success answer set afterwards applies only to
             // uploads made later.
             server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 0}}));
             screen->addPicture(picture(2), picture(2));
             ASSERT_TRUE(finishTransfers());
             server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 1}, {"img_id", 78}}));
         },
         "图片还未上传完"},
        {"picture still failed",
         [&] {
             // The refused send did not upload the failed picture again: it stays failed.
             ASSERT_TRUE(finishTransfers());
             // Two uploads so far: the slow one and the failed one; the refused send started no
             // third.
             EXPECT_EQ(requests("comm/comm_up_img").size(), 2u);
             EXPECT_FALSE(screen->waitView->imageList->back()->isUploadSuccess);
         },
         "图片还未上传完"},
        {"clip uploading",
         [&] {
             // Its own mark sends it again.
             auto mark = screen->waitView->imageList->back()->imageBtn->viewWithTag(QNWaitUploadImageView::kFailedMarkTag);
             // The failed mark is shown on the picture's button, and tapping it uploads that
             // picture once more.
             ASSERT_TRUE(mark && !mark->isHidden());
             ASSERT_TRUE(pf::test::tap(mark));
             ASSERT_TRUE(finishTransfers());
             EXPECT_EQ(requests("comm/comm_up_img").size(), 3u);
             ASSERT_TRUE(screen->waitView->imageList->back()->isUploadSuccess);
             // The audio answer is delayed 0.4 s so the clip is still uploading when the send is
             // tried.
             server.onAction("comm/up_audio", [](const pf::test::FixtureRequest&) {
                 auto r = FixtureReply::json({{"ret", 1}, {"audio_id", 3}, {"xlen", 1500}});
                 r.delay = 0.4;
                 return r;
             });
             screen->boxView->audioRecordViewCreatedAudio(nullptr, clip(), 1500);
         },
         "语音未上传完,请稍后重试！"},
        {"emoji title",
         [&] {
             ASSERT_TRUE(finishTransfers());
             // Two emoji still fail the title check.
             screen->titleText->setText("😀😀");
         },
         "标题最少输入2个字"},
        {"empty body",
         [&] {
             // Two spaces pass the title check: the next refusal is about the body, and the later
             // request sends the subject as "  ".
             screen->titleText->setText("  ");
             // Each picture is removed through the last subview of its button, until the grid is
             // empty.
             while (!screen->waitView->imageList->empty())
                 screen->waitView->clickedDelBtn(*std::dynamic_pointer_cast<pf::Control>(
                     screen->waitView->imageList->front()->imageBtn->subviews().back()));
             // Cancelling the clip leaves the body with no text, no pictures and no audio.
             screen->boxView->audioRecordViewWithCancelAudio(nullptr);
         },
         "内容为空"},
        {"no channel", [&] { screen->contentTV->setText("正文"); }, "请选择频道"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.arrange();
        screen->sendPost();
        pf::RunLoop::main().runUntilIdle();
        // A refusal shows either as an alert, dismissed with its first button, or as a toast found
        // among the texts in the navigation view.
        if (auto alert = pf::test::visibleAlert()) {
            EXPECT_EQ(alert->message(), step.toastOrAlert);
            pf::test::chooseAlertButton(0);
        } else {
            auto texts = pf::test::visibleTexts(screen->navigationController()->view());
            EXPECT_NE(std::find(texts.begin(), texts.end(), step.toastOrAlert), texts.end());
            // Moving the clock two seconds on lets the toast go before the next step looks for its
            // own.
            pf::test::advance(2);
        }
        // No step may reach the server: every refusal happens before the post request.
        EXPECT_TRUE(requests("lbbs/new_post_plus").empty());
    }
    // A channel whose id is the empty text is no missing channel: the topic goes, and the server
    // decides.
    server.onAction("lbbs/new_post_plus", FixtureReply::json({{"ret", 0}, {"msg", "频道不存在"}}));
    // An empty channel id passes the channel check; the request goes with an empty kind_id and the
    // server's message is shown after "原因:".
    chooseChannel(*screen, "", "小区");
    screen->sendPost();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_post_plus").size(), 1u);
    EXPECT_EQ(requests("lbbs/new_post_plus")[0].param("kind_id"), "");
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->message(), "原因:频道不存在");
    pf::test::chooseAlertButton(0);
    server.onAction("lbbs/new_post_plus", FixtureReply::json({{"ret", 1}, {"post_id", 9001}}));
    // With a real channel the same form goes out, its two-space title and body unchanged.
    chooseChannel(*screen, "7", "小区");
    screen->sendPost();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_post_plus").size(), 2u);
    EXPECT_EQ(requests("lbbs/new_post_plus")[1].param("kind_id"), "7");
    EXPECT_EQ(requests("lbbs/new_post_plus")[1].param("subject"), "  ");
    EXPECT_EQ(requests("lbbs/new_post_plus")[1].param("content"), "正文");
}

// The published topic is the reply's "post_id" in its text form: the page that opens and the
// event both carry it, whatever the server wrote there.
TEST_F(NewTopicTest, ThePublishedTopicIsThePostIdInItsTextForm)
{
    // The topic page is replaced by a placeholder so its arguments can be read after the push.
    Screens::addPlaceholder("PostViewController");
    struct Case {
        const char* name;
        Json reply;
        std::string topic;
    };
    // The expected text is the post_id value as it is described: a number as its digits, an absent
    // key as "(null)", a JSON null as "<null>", and the text "null" as itself.
    const Case cases[] = {
        {"number", {{"ret", 1}, {"post_id", 9001}}, "9001"},
        {"missing", {{"ret", 1}}, "(null)"},
        {"null", {{"ret", 1}, {"post_id", nullptr}}, "<null>"},
        {"the text null", {{"ret", 1}, {"post_id", "null"}}, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.onAction("lbbs/new_post_plus", FixtureReply::json(c.reply));
        // A fresh screen per case, since a successful send pushes the topic page over the form.
        auto screen = open();
        write(*screen, "周末湖边", "约起");
        chooseChannel(*screen, "101", "湖畔闲话");
        screen->sendPost();
        ASSERT_TRUE(finishTransfers());
        auto page = pushed(*screen);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->screenClassName(), "PostViewController");
        EXPECT_EQ(page->args().get(keys::postId), c.topic);
        const auto events = pf::AnalyticsService::pageStats().recorder().entries("event");
        ASSERT_FALSE(events.empty());
        // The event's post_id attribute is described the same way as the page's argument.
        EXPECT_EQ(pf::json::describe(events.back()["attributes"], "post_id"), c.topic);
        // Dismissing from the host closes the form and its pushed page before the next case.
        host->dismissViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(NewTopicTest, TheDraftOutlivesTheScreenAsTheBackQuestionSays)
{
    // "确定" keeps everything, and the next screen sends to the kept channel.
    auto screen = open();
    write(*screen, "草稿标题", "草稿正文");
    chooseChannel(*screen, "55", "学习");
    // With text and a channel on the form, back asks whether to keep the draft.
    screen->back();
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->message(), "您是否要保存草稿?");
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    pf::test::settle();
    EXPECT_TRUE(draftKept());
    // The channel is kept by its id, which the next screen sends as kind_id.
    EXPECT_EQ(pf::UserDefaults::standard().string("pindaoId"), "55");

    // A new screen fills title, body and channel from the kept draft.
    auto again = open();
    EXPECT_EQ(again->titleText->text(), "草稿标题");
    EXPECT_EQ(again->contentTV->text(), "草稿正文");
    EXPECT_EQ(again->pindaoLabel->text(), "学习");
    again->sendPost();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_post_plus").size(), 1u);
    EXPECT_EQ(requests("lbbs/new_post_plus")[0].param("kind_id"), "55");
    // The successful send clears the draft it was opened from.
    EXPECT_FALSE(draftKept());

    // "取消" drops it; so does leaving with nothing to ask about.
    host->dismissViewControllerAnimated(false);
    pf::test::settle();
    screen = open();
    // A title alone is enough for back to ask.
    write(*screen, "又一个", "");
    screen->back();
    ASSERT_TRUE(pf::test::chooseAlertButton("取消"));
    pf::test::settle();
    EXPECT_FALSE(draftKept());
    screen = open();
    // An empty form leaves without asking, and nothing is kept.
    screen->back();
    EXPECT_FALSE(pf::test::visibleAlert());
    EXPECT_FALSE(draftKept());
}

TEST_F(NewTopicTest, ASendThatSucceedsWhileTheDraftQuestionIsOpenLeavesNoDraft)
{
    auto screen = open();
    write(*screen, "周末湖边", "约起");
    chooseChannel(*screen, "101", "湖畔闲话");
    pf::test::FixtureGate published;
    // The gate holds the server's reply until it is opened, keeping the send in flight.
    server.onAction("lbbs/new_post_plus", published.hold(FixtureReply::json({{"ret", 1}, {"post_id", 9003}})));
    screen->sendPost();
    // Waiting until the request is held at the server makes sure the send has gone out before back
    // is pressed.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return published.waiting() == 1; }));
    // Back: the question is up when the topic is taken.
    screen->back();
    ASSERT_TRUE(pf::test::visibleAlert());
    published.open();
    // Success is known by the analytics event that carries the held reply's post id 9003.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] {
        const auto events = pf::AnalyticsService::pageStats().recorder().entries("event");
        return !events.empty() && events.back().dump().find("9003") != std::string::npos;
    }));
    // The success cleared the draft even with the question still up.
    EXPECT_FALSE(draftKept());
    // "确定" then keeps nothing of a topic that is already out, and closes as it says.
    ASSERT_TRUE(pf::test::chooseAlertButton("确定"));
    pf::test::settle();
    EXPECT_FALSE(draftKept());
    // Confirming closes everything presented over the host, including the form.
    EXPECT_FALSE(host->presentedViewController());
    // The next screen starts empty, so confirming did not write the sent topic back.
    auto next = open();
    EXPECT_EQ(next->titleText->text(), "");
    EXPECT_EQ(next->contentTV->text(), "");
    EXPECT_EQ(next->pindaoLabel->text(), "");
}

TEST_F(NewTopicTest, TypingReachesTheStoredDraftWithinHalfASecond)
{
    auto screen = open();
    write(*screen, "没关", "写到一半");
    // Advancing the clock by the draft delay alone must be enough for the typed text to be saved.
    pf::test::advance(NewPostViewController::kDraftDelay);
    // The process could die now: what is on disk is what a new start finds.
    pf::UserDefaults::standard().reload();
    EXPECT_EQ(pf::UserDefaults::standard().string("title"), "没关");
    EXPECT_EQ(pf::UserDefaults::standard().string("content"), "写到一半");
}

TEST_F(NewTopicTest, APresetChannelAsksAndHiddenAnonymitySendsTheDraftsSwitch)
{
    // Anonymity is not offered, yet the defaults hold the switch on from an earlier draft.
    setAnonymity(false);
    pf::UserDefaults::standard().setBool("niming", true);
    auto preset = std::make_shared<Pindao>();
    preset->pindaoId = "88";
    preset->name = "老街";
    // The channel comes in through the screen's arguments instead of the chooser.
    auto screen = open({keys::selectedPindao(preset)});
    EXPECT_EQ(screen->pindaoLabel->text(), "老街");
    // The switch takes the draft's value even though its row is hidden.
    EXPECT_TRUE(screen->nimingSwitch->isOn());
    // The title "两字" has exactly two characters, enough for the title check.
    write(*screen, "两字", "内容");
    screen->sendPost();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_post_plus").size(), 1u);
    // The row is hidden, the switch still holds the draft's value, and that is what goes out.
    EXPECT_EQ(requests("lbbs/new_post_plus")[0].param("nm_post"), "yes");
    EXPECT_EQ(requests("lbbs/new_post_plus")[0].param("kind_id"), "88");

    // A screen opened with only the preset channel still asks on back.
    auto other = open({keys::selectedPindao(preset)});
    other->back();
    EXPECT_TRUE(pf::test::visibleAlert());
}

TEST_F(NewTopicTest, ARefusalOrALostConnectionAlertsAndKeepsTheFormAndTheDraft)
{
    auto screen = open();
    write(*screen, "周末湖边", "约起");
    chooseChannel(*screen, "101", "湖畔闲话");
    // The draft is stored before the first failure, so the checks below test that failures keep
    // it.
    pf::test::advance(NewPostViewController::kDraftDelay);
    struct Case {
        const char* name;
        std::function<void()> serve;
        const char* message;
    };
    const Case cases[] = {
        {"refused", [&] { server.onAction("lbbs/new_post_plus", FixtureReply::json({{"ret", 0}, {"msg", "标题重复"}})); },
         "原因:标题重复"},
        {"refused with a number", [&] { server.onAction("lbbs/new_post_plus", FixtureReply::json({{"ret", 0}, {"msg", 404}})); },
         "原因:404"},
        {"no network", [&] { server.refuseConnections(); }, "原因:网络连接失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        screen->sendPost();
        // The send button is disabled while the request is out.
        EXPECT_FALSE(screen->sendBarBtn->isEnabled());
        ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return pf::test::visibleAlert() != nullptr; }));
        EXPECT_EQ(pf::test::visibleAlert()->title(), "发表新话题失败");
        EXPECT_EQ(pf::test::visibleAlert()->message(), c.message);
        pf::test::chooseAlertButton(0);
        pf::test::settle();
        // After the alert is dismissed the button works again and the form stays on top with its
        // text.
        EXPECT_TRUE(screen->sendBarBtn->isEnabled());
        EXPECT_EQ(screen->navigationController()->topViewController(), screen);
        EXPECT_EQ(screen->titleText->text(), "周末湖边");
        EXPECT_EQ(screen->contentTV->text(), "约起");
        pf::UserDefaults::standard().reload();
        EXPECT_EQ(pf::UserDefaults::standard().string("title"), "周末湖边");
        // The stored draft still holds the title and the channel id 101.
        EXPECT_EQ(pf::UserDefaults::standard().string("pindaoId"), "101");
    }
    // The next tap sends again.
    server.acceptConnections();
    server.onAction("lbbs/new_post_plus", FixtureReply::json({{"ret", 1}, {"post_id", 9002}}));
    const std::size_t sent = requests("lbbs/new_post_plus").size();
    screen->sendPost();
    // Settling inside the wait lets the push after the reply land before the top is checked.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] {
        pf::test::settle();
        return screen->navigationController()->topViewController() != screen;
    }));
    // The retry sends exactly one more request.
    EXPECT_EQ(requests("lbbs/new_post_plus").size(), sent + 1);
}

// A picker covers the form as any presented screen does: the form goes out of view when the
// picker opens and comes back into view when it closes, whatever the answer. Coming back it is
// reloaded (the grid row takes the pictures' height), its page view begins again, and a user
// signed out gets the alert again.
TEST_F(NewTopicTest, APickerTakesTheFormOutOfViewUntilItCloses)
{
    signOut();
    auto screen = open();
    // Opening while signed out shows the login alert at once.
    ASSERT_TRUE(pf::test::visibleAlert());
    ASSERT_TRUE(pf::test::chooseAlertButton("取消"));
    auto& stats = pf::AnalyticsService::pageStats().recorder();
    // Collects all pageEnd entries first and then all pageBegin ones, grouped by call rather than
    // in the order they happened.
    auto pageViews = [&] {
        std::vector<std::string> out;
        for (const auto& call : {"pageEnd", "pageBegin"})
            for (const auto& entry : stats.entries(call))
                out.push_back(std::string(call) + " " + pf::json::describe(entry, "page"));
        return out;
    };
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> files;  // none: cancelled
        std::size_t pictures;            // in the grid afterwards
        double gridRow;                  // its height once the form is back
    };
    // The cases run on one screen, so counts accumulate: four pictures, still four after the
    // cancel, then five with the photo, and the grid row is 166 high for both four and five.
    const Case cases[] = {
        {"four from the album", "从相册选择", {albumPicture(10), albumPicture(20), albumPicture(30), albumPicture(40)}, 4, 166},
        {"cancelled", "从相册选择", {}, 4, 166},
        {"a photo", "拍照", {albumPicture(50)}, 5, 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorder makes each case see only its own page views.
        stats.clear();
        ASSERT_TRUE(pf::test::tap(screen->waitView->addPhoto));
        ASSERT_TRUE(pf::test::chooseAlertButton(c.source));
        pf::test::settle();
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
        // While the picker is up the form is out of view and only its page end is recorded.
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(pageViews(), std::vector<std::string>{"pageEnd 发帖页面关闭"});
        auto picker = pf::ImagePicker::presented()[0];
        if (c.files.empty())
            picker->cancel();
        else
            picker->finishPicking(c.files);
        // The grid changes asynchronously, so the test waits for the expected count even when the
        // picker was cancelled.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->waitView->imageList->size() == c.pictures; }));
        pf::test::settle();
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(pageViews(), (std::vector<std::string>{"pageEnd 发帖页面关闭", "pageBegin 发帖页面出现"}));
        EXPECT_EQ(screen->tableView->rectForRowAtIndexPath(pf::IndexPath::forRow(0, 1)).height(), c.gridRow);
        // Coming back into view raises the login alert again for the signed-out user.
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "您尚未登录");
        ASSERT_TRUE(pf::test::chooseAlertButton("取消"));
    }
    // Lets the remaining uploads finish before the test ends.
    ASSERT_TRUE(finishTransfers());
}

// A photo the album cannot give back adds nothing; the log says which file and why.
TEST_F(NewTopicTest, APhotoTheAlbumCannotGiveBackIsLoggedWithWhy)
{
    auto screen = open();
    std::vector<std::string> lines;
    // Only warnings and worse are collected, so the single expected line is the one about the
    // unreadable photo.
    pf::Log::setSink([&lines](pf::Log::Level level, const std::string& line) {
        if (level >= pf::Log::Level::Warning)
            lines.push_back(line);
    });
    // The sink is reset when the test leaves this scope, even through a failed ASSERT.
    struct Unsink {
        ~Unsink() { pf::Log::setSink(nullptr); }
    } unsink;
    ASSERT_TRUE(pf::test::tap(screen->waitView->addPhoto));
    ASSERT_TRUE(pf::test::chooseAlertButton("拍照"));
    pf::test::settle();
    ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
    // A camera photo is saved to the album first and then read back from it.
    pf::ImagePicker::presented()[0]->finishPicking({albumPicture(10)});
    // Saved; spoilt before the album answers.
    ASSERT_EQ(pf::Album::pictures().size(), 1u);
    const std::string saved = pf::Album::pictures()[0];
    // Overwriting the saved file with text makes the album's read-back fail.
    ASSERT_TRUE(pf::file::write(saved, "no picture"));
    pf::RunLoop::main().runUntilIdle();
    pf::test::settle();
    EXPECT_TRUE(screen->waitView->imageList->empty());
    // One warning, naming the saved file and saying it is not a picture.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(saved), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("not a picture"), std::string::npos) << lines[0];
}

TEST_F(NewTopicTest, TheAlbumOffersNineWhateverTheGridHoldsAndTheGridKeepsNine)
{
    auto screen = open();
    // Three pictures are added directly, so the grid starts with three.
    for (int shade : {10, 20, 30})
        screen->addPicture(picture(shade), picture(shade));
    std::vector<std::string> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(albumPicture(40 + 10 * i));
    screen->waitUploadImageviewDidClickedAddPhotoBtn();
    auto sheet = pf::test::visibleActionSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(pf::test::chooseAlertButton("从相册选择"));
    ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
    // The picker's limit stays at 9 even with three already in the grid.
    EXPECT_EQ(pf::ImagePicker::presented()[0]->selectionLimit, 9);
    pf::ImagePicker::presented()[0]->finishPicking(nine);
    pf::test::settle();
    // Six of the nine join the three; the rest are dropped without a word.
    EXPECT_EQ(screen->waitView->imageList->size(), 9u);
    EXPECT_FALSE(pf::test::visibleAlert());

    // With nine the add cell is still there and still opens the sheet.
    auto add = screen->waitView->addPhoto;
    EXPECT_FALSE(add->isHidden());
    EXPECT_EQ(add->superview(), screen->waitView);
    // Sending the touch directly shows the add cell still acts at nine pictures.
    add->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_TRUE(pf::test::visibleActionSheet());
    pf::test::chooseAlertButton("取消");
    ASSERT_TRUE(finishTransfers());
}

}  // namespace

namespace {

TEST_F(NewTopicTest, TheFormShowsItsPicturesAndAFailedOneStandsOut)
{
    auto screen = open();
    write(*screen, "湖边", "今天的照片");
    // These three uploads succeed; the upload answer is then switched to fail the fourth.
    for (int shade : {40, 80, 120})
        screen->addPicture(picture(shade), picture(shade));
    ASSERT_TRUE(finishTransfers());
    server.onAction("comm/comm_up_img", FixtureReply::json({{"ret", 0}}));
    screen->addPicture(picture(200), picture(200));
    ASSERT_TRUE(finishTransfers());
    // Hiding the keyboard leaves the grid visible for the render.
    screen->hideKeyboard();
    pf::test::settle();

    auto surface = pf::test::render(*window);
    // The rendered image is written out only when the environment variable names a folder.
    if (const char* dir = std::getenv("WRITING_PNG_DIR"))
        cairo_surface_write_to_png(surface.get(), (std::string(dir) + "/newtopic.png").c_str());
    const auto& images = *screen->waitView->imageList;
    ASSERT_EQ(images.size(), 4u);
    // Four pictures give the grid row a height of 166.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView, pf::IndexPath::forRow(0, 1)), 166);
    // The title field starts 8 points in and is as wide and high as its row.
    ASSERT_TRUE(screen->titleText->superview());
    const pf::Size row = screen->titleText->superview()->bounds().size;
    EXPECT_EQ(row, (pf::Size{320, 44}));
    // The title field starts 8 points in yet keeps the row's full width and height.
    EXPECT_EQ(screen->titleText->frame(), (pf::Rect{8, 0, row.width, row.height}));
    auto at = [&](const std::shared_ptr<pf::View>& view, pf::Point p) {
        const pf::Point w = view->convertPointToWindow(p);
        // Window points are doubled to read the pixel from the surface.
        return pf::pixelAt(surface.get(), static_cast<int>(w.x * 2), static_cast<int>(w.y * 2));
    };
    // An uploaded picture shows itself; the failed one is covered by its red mark.
    EXPECT_TRUE(pf::test::colorNear(at(images[0]->imageBtn, {30, 45}), pf::Color::rgb255(40, 90, 160), 0.08));
    const pf::Color failed = at(images[3]->imageBtn, {30, 45});
    // Over the failed picture red exceeds blue by more than 0.2, the red mark covering it.
    EXPECT_GT(failed.r, failed.b + 0.2);
    EXPECT_TRUE(pf::test::isOnScreen(*images[3]->imageBtn->viewWithTag(QNWaitUploadImageView::kFailedMarkTag)));

    // The bar rides on the doodle panel, which takes the keyboard's place.
    // From the title to the body the keyboard stays up, with no new notice; the bar rides on it.
    screen->titleText->becomeFirstResponder();
    pf::test::settle();
    // Moving focus from title to body keeps the keyboard up, so the bar stays on it.
    screen->contentTV->becomeFirstResponder();
    pf::test::settle();
    EXPECT_FALSE(screen->boxView->isHidden());
    // The bar's bottom sits on the keyboard's top, within half a point.
    EXPECT_NEAR(screen->boxView->frame().maxY(), screen->view()->bounds().size.height - pf::Keyboard::kHeight, 0.5);
    // Tapping the draw button makes the doodle panel the body's input view in place of the
    // keyboard.
    ASSERT_TRUE(pf::test::tap(screen->boxView->drawBtn));
    pf::test::settle();
    ASSERT_TRUE(screen->boxView->drawView);
    EXPECT_EQ(screen->contentTV->inputView(), screen->boxView->drawView);
    // With the doodle panel up the bar's bottom sits 300 points above the view's bottom.
    EXPECT_NEAR(screen->boxView->frame().maxY(), screen->view()->bounds().size.height - 300, 0.5);
    surface = pf::test::render(*window);
    if (const char* dir = std::getenv("WRITING_PNG_DIR"))
        cairo_surface_write_to_png(surface.get(), (std::string(dir) + "/newtopic-doodle.png").c_str());
    // The doodle canvas is white at its sampled point.
    EXPECT_TRUE(pf::test::colorNear(at(screen->boxView->drawView->drawView, {160, 130}), pf::Color::white()));
    // The toolbar's top edge is a light gray within a 0.08 tolerance.
    EXPECT_TRUE(pf::test::colorNear(at(screen->boxView->drawView->toolBar, {20, 0.1}), pf::Color::rgb255(226, 226, 226), 0.08));
}

}  // namespace
