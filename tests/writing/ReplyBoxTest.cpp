// The reply box on a host screen and the chat's message box: what a reply carries, how the box
// grows, what a send does to it, and the refusals.
#include <gtest/gtest.h>

#include <functional>

#include "core/ScreenKeys.h"
#include "platform/ui/ProgressHUD.h"

#include "core/Screens.h"
#include "platform/foundation/Home.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "reading/LookPictureVC.h"
#include "reading/PostViewController.h"
#include "tests/writing/WritingFixture.h"
#include "writing/MsgBoxView.h"
#include "writing/ReplyBoxView.h"

namespace {

using pf::test::FixtureReply;

class Outcome : public ReplyBoxViewDelegate, public MsgBoxViewDelegate {
public:
    void failedReplyWithReplyBoxView(ReplyBoxView& box, const std::string& msg) override
    {
        events.push_back("failed:" + msg);
        heightAtReport = box.frame().size.height;
    }
    void finishedReplyWithReplyBoxView(ReplyBoxView& box) override
    {
        events.push_back("finished");
        heightAtReport = box.frame().size.height;
        pictureAtReport = box.imageView != nullptr;
    }
    void sendMsgSuccess(const std::string& msgId, const std::string& msg) override { events.push_back(msgId + ":" + msg); }
    std::vector<std::string> events;
    double heightAtReport = 0;
    bool pictureAtReport = true;
};

// The two boxes a send takes its text, pictures and clip out of: the topic page's reply box and
// the chat's message box.
struct BoxKind {
    const char* name;
    bool message;
    const char* action;
    const char* field;  // the parameter the text goes in
};
const BoxKind kBoxKinds[] = {{"reply box", false, "lbbs/new_reply_plus", "content"},
                             {"message box", true, "sns/send_msg", "msg"}};

class ReplyBoxTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        page = pf::ViewController::create();
        show(pf::NavigationController::create(page));
        answerUploads();
        server.onAction("comm/up_audio", FixtureReply::json({{"ret", 1}, {"audio_id", 12}, {"xlen", 1500}}));
    }
    std::shared_ptr<ReplyBoxView> openBox()
    {
        EXPECT_TRUE(Screens::perform("showReplyBoxView", ScreenArgs{keys::postId("123")}, page));
        pf::test::settle();
        for (const auto& sub : page->view()->subviews())
            if (auto box = std::dynamic_pointer_cast<ReplyBoxView>(sub)) {
                box->replyDelegate = outcome;
                return box;
            }
        return nullptr;
    }
    // The chat's message box on a chat of its own, opened by a tap on its text (the keyboard
    // rises); made on the first call.
    std::shared_ptr<MsgBoxView> openMessageBox()
    {
        if (!messageBox) {
            auto chat = pf::ViewController::create();
            show(pf::NavigationController::create(chat));
            messageBox = MsgBoxView::create({0, chat->view()->bounds().size.height - 44, 320, 44});
            messageBox->delegate = chat;
            messageBox->msgDelegate = outcome;
            messageBox->toUid = "20002";
            chat->view()->addSubview(messageBox);
        }
        pf::test::settle();  // a keyboard going down takes the taps on its way
        EXPECT_TRUE(pf::test::tap(messageBox->inputTV));
        return messageBox;
    }
    // The box of that kind opened (again) as its user opens it.
    std::shared_ptr<ReplyBoxView> open(const BoxKind& kind)
    {
        if (kind.message)
            return openMessageBox();
        return openBox();
    }
    // What the outcome hears of an accepted send of `text`.
    static std::string accepted(const BoxKind& kind, const std::string& text)
    {
        return kind.message ? "88:" + text : "finished";
    }
    std::string albumPicture(int shade)
    {
        const std::string path = home->file("pick" + std::to_string(shade) + ".png");
        EXPECT_TRUE(pf::file::write(path, picture(shade)->pngData()));
        return path;
    }
    std::string clip()
    {
        const std::string path = home->file("tmp/0_user_tmp1.1500.umamr");
        EXPECT_TRUE(pf::file::createFolders(home->file("tmp")));
        EXPECT_TRUE(pf::file::write(path, std::string("#!AMR\n") + std::string(32, '\x3c')));
        return path;
    }
    // Everything a reply can carry: text, a face, a clip and two album pictures.
    void fill(ReplyBoxView& box)
    {
        pf::test::typeText("好的");
        box.faceScrollViewSelectedFaceName(nullptr, "f001.png");
        box.audioRecordViewCreatedAudio(nullptr, clip(), 1500);
        ASSERT_TRUE(pf::test::tap(box.addBtn));
        box.clickedImageBtn();
        box.waitUploadImageViewdidClickedAddPhotoBtn();
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
        EXPECT_EQ(pf::ImagePicker::presented()[0]->selectionLimit, 9);
        pf::ImagePicker::presented()[0]->finishPicking({albumPicture(10), albumPicture(20)});
        pf::test::settle();  // the picker slides away
        ASSERT_TRUE(finishTransfers());
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return box.waitUploadAudio && box.waitUploadAudio->isUploadSuccess; }));
    }

    std::shared_ptr<pf::ViewController> page;
    std::shared_ptr<MsgBoxView> messageBox;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

TEST_F(ReplyBoxTest, AReplyCarriesTextFacesClipAndPicturesAndResetsOnSuccess)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->frame().size.height, 44);
    EXPECT_TRUE(pf::Keyboard::shared().isVisible());
    EXPECT_NEAR(box->frame().origin.y + 44, page->view()->bounds().size.height - pf::Keyboard::kHeight, 0.5);
    fill(*box);
    EXPECT_FALSE(box->imageNumLabel->isHidden());
    EXPECT_EQ(box->imageNumLabel->text(), "2");
    EXPECT_FALSE(box->audioNumLabel->isHidden());
    box->changReplyBoxViewHeightWithHeight(60);
    box->clickedDrawBtn();
    const auto doodles = box->drawView;
    ASSERT_TRUE(pf::test::tap(box->voiceBtn));
    EXPECT_EQ(box->inputTV->inputView(), box->audioView);
    // The uploads answer in any order; the tags go in panel order.
    const std::string tags = *(*box->imageView->imageList)[0]->imageId + *(*box->imageView->imageList)[1]->imageId;

    pf::test::FixtureGate answer;
    server.onAction("lbbs/new_reply_plus", answer.hold(FixtureReply::json({{"ret", 1}})));
    ASSERT_TRUE(pf::test::tap(box->sendBtn));
    EXPECT_FALSE(box->sendBtn->isEnabled());
    box->sendMessage();  // a second send while the first is posted sends nothing
    answer.open();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_reply_plus").size(), 1u);
    const auto sent = requests("lbbs/new_reply_plus")[0];
    EXPECT_EQ(sent.param("post_id"), "123");
    EXPECT_EQ(sent.param("content"), "好的[f001]\n[yy:12:1500]\n" + tags);
    EXPECT_EQ(sent.param("uid"), "10001");
    for (const char* key : {"xid", "xkind", "xlen", "gps_lng", "gps_lat", "addr"})
        EXPECT_TRUE(sent.findParam(key)) << key;

    EXPECT_EQ(outcome->events, std::vector<std::string>{"finished"});
    EXPECT_EQ(outcome->heightAtReport, 44);  // reset before the report
    EXPECT_FALSE(outcome->pictureAtReport);
    EXPECT_TRUE(box->sendBtn->isEnabled());
    EXPECT_EQ(box->inputTV->text(), "");
    EXPECT_FALSE(box->waitUploadAudio);
    EXPECT_TRUE(box->imageNumLabel->isHidden());
    EXPECT_TRUE(box->audioNumLabel->isHidden());
    EXPECT_FALSE(box->audioView);  // the recorder starts again empty, the drawing stays
    EXPECT_EQ(box->drawView, doodles);
}

// The answer to a reply or a message comes while the user writes in the box again: of the text
// only what went is taken out, at the caret the user left, and the box stays open for them.
TEST_F(ReplyBoxTest, ASuccessTakesOutOnlyTheTextThatWent)
{
    struct Case {
        const char* name;
        std::function<void(ReplyBoxView&)> meanwhile;  // in the box opened again while the text travels
        std::string left;
        std::string thenTyping;  // "!" typed after the answer
    };
    const Case cases[] = {
        {"written on", [](ReplyBoxView&) { pf::test::typeText("，明天见"); }, "，明天见", "，明天见!"},
        {"nothing written", [](ReplyBoxView&) {}, "", "!"},
        {"written on, caret moved back",
         [](ReplyBoxView& box) {
             pf::test::typeText("，明天见");
             box.inputTV->setSelectedRange({7, 0});
         },
         "，明天见", "，明天!见"},
        {"sent text changed",
         [](ReplyBoxView&) {
             pf::test::pressDelete();
             pf::test::typeText("吧");
         },
         "湖边见吧", "湖边见吧!"},
    };
    for (const BoxKind& kind : kBoxKinds) {
        SCOPED_TRACE(kind.name);
        auto box = open(kind);
        ASSERT_TRUE(box);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(open(kind), box);
            box->inputTV->setText("");
            pf::test::typeText("湖边见了");
            pf::test::FixtureGate answer;
            server.onAction(kind.action, answer.hold(FixtureReply::json({{"ret", 1}, {"msg_id", 88}})));
            ASSERT_TRUE(pf::test::tap(box->sendBtn));
            ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return answer.waiting() == 1; }));
            ASSERT_EQ(open(kind), box);
            c.meanwhile(*box);
            const std::size_t heard = outcome->events.size();
            answer.open();
            ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return outcome->events.size() > heard; }));
            EXPECT_EQ(outcome->events.back(), accepted(kind, "湖边见了"));
            EXPECT_EQ(box->inputTV->text(), c.left);
            EXPECT_TRUE(box->inputTV->isFirstResponder());
            pf::test::typeText("!");
            EXPECT_EQ(box->inputTV->text(), c.thenTyping);
        }
        // What was left is what the next send carries.
        server.onAction(kind.action, FixtureReply::json({{"ret", 1}, {"msg_id", 88}}));
        ASSERT_TRUE(pf::test::tap(box->sendBtn));
        ASSERT_TRUE(finishTransfers());
        EXPECT_EQ(requests(kind.action).back().param(kind.field), "湖边见吧!");
    }
}

// Pictures and a clip added while a reply or a message travels are no part of it: its success
// drops only the pictures and the clip that went.
TEST_F(ReplyBoxTest, ASuccessDropsOnlyThePicturesAndTheClipThatWent)
{
    for (const BoxKind& kind : kBoxKinds) {
        SCOPED_TRACE(kind.name);
        outcome->events.clear();
        auto box = open(kind);
        ASSERT_TRUE(box);
        fill(*box);
        pf::test::FixtureGate answer;
        server.onAction(kind.action, answer.hold(FixtureReply::json({{"ret", 1}, {"msg_id", 88}})));
        ASSERT_TRUE(pf::test::tap(box->sendBtn));
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return answer.waiting() == 1; }));
        const std::string sentContent = requests(kind.action).back().param(kind.field);

        ASSERT_EQ(open(kind), box);
        const auto sentClip = box->waitUploadAudio;
        box->drawPictureViewUploadImage(nullptr, picture(30));
        const auto added = box->imageView->imageList->back();
        box->audioRecordViewCreatedAudio(nullptr, clip(), 1500);
        const auto newClip = box->waitUploadAudio;
        ASSERT_NE(newClip, sentClip);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return added->isUploadSuccess && newClip->isUploadSuccess; }));
        answer.open();
        ASSERT_TRUE(finishTransfers());
        EXPECT_EQ(outcome->events, std::vector<std::string>{accepted(kind, sentContent)});
        ASSERT_TRUE(box->imageView);
        EXPECT_EQ(*box->imageView->imageList, std::vector<WaitUploadImagePtr>{added});
        EXPECT_FALSE(box->imageNumLabel->isHidden());
        EXPECT_EQ(box->imageNumLabel->text(), "1");
        EXPECT_EQ(box->waitUploadAudio, newClip);
        EXPECT_FALSE(box->audioNumLabel->isHidden());
        EXPECT_EQ(box->inputTV->inputView(), box->imageView);  // the panel the user is at stays up

        server.onAction(kind.action, FixtureReply::json({{"ret", 1}, {"msg_id", 88}}));
        ASSERT_TRUE(pf::test::tap(box->sendBtn));
        ASSERT_TRUE(finishTransfers());
        ASSERT_EQ(requests(kind.action).size(), 2u);
        EXPECT_EQ(requests(kind.action)[1].param(kind.field), *newClip->audioId + *added->imageId);
    }
}

// The recorder of a clip that went goes; shown in the box opened again, it gives way to the
// keyboard, and the box stays open.
TEST_F(ReplyBoxTest, ARecorderThatWentGivesWayToTheKeyboard)
{
    for (const BoxKind& kind : kBoxKinds) {
        SCOPED_TRACE(kind.name);
        outcome->events.clear();
        auto box = open(kind);
        ASSERT_TRUE(box);
        fill(*box);
        ASSERT_TRUE(pf::test::tap(box->voiceBtn));
        ASSERT_EQ(box->inputTV->inputView(), box->audioView);
        pf::test::FixtureGate answer;
        server.onAction(kind.action, answer.hold(FixtureReply::json({{"ret", 1}, {"msg_id", 88}})));
        box->sendMessage();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return answer.waiting() == 1; }));
        const std::string sent = requests(kind.action).back().param(kind.field);
        // Opened again at the recorder: the reply box as its page opens it, the message box, which
        // stays in sight, by its voice button.
        if (kind.message) {
            pf::test::settle();
            ASSERT_TRUE(pf::test::tap(box->voiceBtn));
        } else {
            ASSERT_EQ(openBox(), box);
        }
        ASSERT_EQ(box->inputTV->inputView(), box->audioView);
        answer.open();
        ASSERT_TRUE(finishTransfers());
        EXPECT_EQ(outcome->events, std::vector<std::string>{accepted(kind, sent)});
        EXPECT_FALSE(box->audioView);
        EXPECT_FALSE(box->imageView);
        EXPECT_FALSE(box->inputTV->inputView());
        EXPECT_TRUE(box->inputTV->isFirstResponder());
        EXPECT_EQ(box->inputTV->text(), "");
    }
}

// A double click on send: the first click sends and puts the keyboard away, and the reply bar
// riding on it leaves at once; the second lands where the keyboard or send was. The topic's
// picture lies under both; while the keyboard slides away it takes that click, for its own place
// and the bar's, so the picture viewer does not open under the sent reply.
class ReplyOnTopicPageTest : public WritingTest {
protected:
    // The topic page with a tall picture that reaches from under the title down below the
    // keyboard's top, its reply box up with "好看" typed.
    void openReplyBox()
    {
        const std::string png = pf::Image::withColor(pf::Color::rgb255(200, 40, 40), {300, 400})->pngData();
        server.onAction("comm/comm_img", [png](const pf::test::FixtureRequest&) { return FixtureReply::text(png, "image/png"); });
        server.onAction("lbbs/post_info2", FixtureReply::json({{"ret", 1},
                                                               {"post_id", "123"},
                                                               {"subject", "湖边"},
                                                               {"content", "看[img:1001]"},
                                                               {"img_list", {"1001"}},
                                                               {"img_wh", {{"w1001", 300}, {"h1001", 400}}},
                                                               {"user_name", "湖畔"},
                                                               {"uid", "5"},
                                                               {"kind_id", 101},
                                                               {"create_time", 1700000000},
                                                               {"list", pf::Json::array()}}));
        server.onAction("lbbs/bbs_praise_topN", FixtureReply::json({{"ret", 1}, {"size", 0}, {"list", pf::Json::array()}}));
        auto root = pf::ViewController::create();
        nav = pf::NavigationController::create(root);
        show(nav);
        auto page = std::dynamic_pointer_cast<PostViewController>(Screens::push("PostViewController", {keys::postId("123")}, root, false));
        ASSERT_TRUE(page);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->post != nullptr; }));
        ASSERT_TRUE(finishTransfers());
        pf::test::settle();
        ASSERT_TRUE(pf::test::tap(page->zanView()->replyBtn));
        pf::test::settle();
        for (const auto& sub : page->view()->subviews())
            if (auto b = std::dynamic_pointer_cast<ReplyBoxView>(sub))
                box = b;
        ASSERT_TRUE(box);
        ASSERT_TRUE(pf::Keyboard::shared().isVisible());
        pf::test::typeText("好看");
        auto shownPicture = std::dynamic_pointer_cast<pf::ImageView>(pf::test::findViewWithTag(page->postView(), 1001));
        ASSERT_TRUE(shownPicture);
        picture = shownPicture->convertRectToView(shownPicture->bounds(), nullptr);
    }
    bool viewerOpen() const { return std::dynamic_pointer_cast<LookPictureVC>(nav->presentedViewController()) != nullptr; }
    // Send clicked twice, the second click at `second` over the picture.
    void doubleClickOnSend(pf::Point second)
    {
        ASSERT_TRUE(picture.contains(second)) << "the picture lies under the second click";
        pf::test::FixtureGate answer;
        server.onAction("lbbs/new_reply_plus", answer.hold(FixtureReply::json({{"ret", 1}})));
        ASSERT_TRUE(pf::test::tap(box->sendBtn));
        ASSERT_TRUE(pf::test::tapAt(second));
        EXPECT_FALSE(viewerOpen()) << "the keyboard sliding away took the second click";
        pf::test::advance(pf::Keyboard::kAnimationDuration);
        ASSERT_TRUE(pf::test::tapAt(second));
        EXPECT_TRUE(viewerOpen()) << "once the keyboard is down the picture is reached";
        answer.open();
        ASSERT_TRUE(finishTransfers());
        EXPECT_EQ(requests("lbbs/new_reply_plus").size(), 1u);
    }

    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<ReplyBoxView> box;
    pf::Rect picture;
};

TEST_F(ReplyOnTopicPageTest, TheSecondClickOfADoubleClickOnSendDoesNotReachThePictureUnderTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(openReplyBox());
    const pf::Rect keyboard = pf::Keyboard::shared().frame();
    ASSERT_GT(picture.maxY(), keyboard.y() + 10) << "the picture reaches under the keyboard";
    doubleClickOnSend({picture.midX(), keyboard.y() + 5});
}

TEST_F(ReplyOnTopicPageTest, TheSecondClickOfADoubleClickOnSendDoesNotReachThePictureUnderTheReplyBar)
{
    ASSERT_NO_FATAL_FAILURE(openReplyBox());
    const pf::Rect send = box->sendBtn->convertRectToView(box->sendBtn->bounds(), nullptr);
    doubleClickOnSend({send.midX(), send.midY()});
}

TEST_F(ReplyBoxTest, AFailedReplyKeepsEverythingAndEmptyIsRefused)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(pf::test::tap(box->sendBtn));
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "输入内容为空!");
    pf::test::chooseAlertButton(0);
    EXPECT_TRUE(requests("lbbs/new_reply_plus").empty());

    box->inputTV->becomeFirstResponder();
    fill(*box);
    server.onAction("lbbs/new_reply_plus", FixtureReply::json({{"ret", 0}, {"msg", "禁言中"}}));
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    server.onAction("lbbs/new_reply_plus", FixtureReply::json({{"ret", 0}, {"msg", 404}}));
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    server.refuseConnections();
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    EXPECT_EQ(outcome->events, (std::vector<std::string>{"failed:禁言中", "failed:404", "failed:网络连接失败"}));
    EXPECT_EQ(box->inputTV->text(), "好的[撇嘴]");
    EXPECT_EQ(box->imageView->imageList->size(), 2u);
    EXPECT_TRUE(box->waitUploadAudio->isUploadSuccess);
}

TEST_F(ReplyBoxTest, TheBarGrowsWithItsTextUpToEightyPoints)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    const double bottom = box->frame().origin.y + box->frame().size.height;
    struct Case {
        int text;
        double bar;
    };
    for (const Case c : {Case{20, 30}, Case{34, 44}, Case{80, 90}, Case{81, 90}, Case{0, 90}}) {
        box->changReplyBoxViewHeightWithHeight(c.text);
        EXPECT_EQ(box->frame().size.height, c.bar) << c.text;
        EXPECT_NEAR(box->frame().origin.y + box->frame().size.height, bottom, 1e-9);
        EXPECT_EQ(box->sendBtn->frame().size.height, c.bar);
        EXPECT_EQ(box->inputTV->frame().size.height, c.bar - 10);
    }
}

TEST_F(ReplyBoxTest, PicturesAndClipsStillUploadingStopTheSend)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    auto slow = FixtureReply::json({{"ret", 1}, {"img_id", 5}});
    slow.delay = 0.5;
    server.onAction("comm/comm_up_img", slow);
    box->drawPictureViewUploadImage(nullptr, picture(30));
    box->sendMessage();
    EXPECT_TRUE(pf::Keyboard::shared().isVisible());  // the picture panel stays up
    ASSERT_TRUE(finishTransfers());
    server.onAction("comm/up_audio", [](const pf::test::FixtureRequest&) {
        auto reply = FixtureReply::json({{"ret", 1}, {"audio_id", 1}, {"xlen", 1500}});
        reply.delay = 0.5;
        return reply;
    });
    box->audioRecordViewCreatedAudio(nullptr, clip(), 1500);
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    EXPECT_TRUE(requests("lbbs/new_reply_plus").empty());

    // A clip the encoder did not write is ignored: the earlier one stays, and nothing is shown.
    auto earlier = box->waitUploadAudio;
    ASSERT_TRUE(earlier->isUploadSuccess);
    box->audioRecordViewCreatedAudio(nullptr, home->file("tmp/missing.umamr"), 1500);
    EXPECT_EQ(box->waitUploadAudio, earlier);
    EXPECT_FALSE(box->audioNumLabel->isHidden());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(pf::ProgressHUD::shownTexts().empty() ||
                pf::ProgressHUD::shownTexts().back() != "录音失败");
    server.onAction("lbbs/new_reply_plus", FixtureReply::json({{"ret", 1}}));
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("lbbs/new_reply_plus").size(), 1u);
    EXPECT_EQ(requests("lbbs/new_reply_plus")[0].param("content"), *earlier->audioId + "[img:5]");
}

TEST_F(ReplyBoxTest, TheAlbumOffersNineWhateverThePanelHolds)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    box->clickedImageBtn();
    for (const std::size_t held : {std::size_t{0}, std::size_t{7}, std::size_t{9}}) {
        while (box->imageView->imageList->size() < held)
            box->imageView->addImageOnView([&] {
                auto record = WaitUploadImage::create();
                record->smallImage = record->fullImage = picture(40);
                return record;
            }());
        box->waitUploadImageViewdidClickedAddPhotoBtn();
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u) << held;
        EXPECT_EQ(pf::ImagePicker::presented()[0]->selectionLimit, 9) << held;
        EXPECT_EQ(pf::ImagePicker::presented()[0]->title, "照片") << held;
        // The panel keeps nine: what is picked beyond that is dropped.
        pf::ImagePicker::presented()[0]->finishPicking({albumPicture(50), albumPicture(60), albumPicture(70)});
        EXPECT_EQ(box->imageView->imageList->size(), std::min<std::size_t>(held + 3, 9)) << held;
        // The page dismisses the picker; the panel comes back once it has slid away.
        EXPECT_FALSE(box->inputTV->isFirstResponder()) << held;
        pf::test::settle();
        EXPECT_TRUE(box->inputTV->isFirstResponder()) << held;
        EXPECT_EQ(box->inputTV->inputView(), box->imageView) << held;
    }
}

// The add panel's four tiles, 50 x 75: the picture raised, its title moved under it by the
// tile's insets, whole and centred under the picture.
TEST_F(ReplyBoxTest, AddPanelTitlesSitUnderTheirPictures)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(pf::test::tap(box->addBtn));
    ASSERT_EQ(box->inputTV->inputView(), box->addView);
    std::vector<std::string> titles;
    for (const auto& sub : box->addView->subviews()) {
        auto tile = std::dynamic_pointer_cast<pf::Button>(sub);
        if (!tile)
            continue;
        tile->layoutIfNeeded();
        const std::string title = tile->titleForState(pf::ControlState::Normal);
        titles.push_back(title);
        EXPECT_EQ(tile->frame().size, (pf::Size{50, 75})) << title;
        const pf::Rect picture = tile->imageView()->frame();
        const pf::Rect words = tile->titleLabel()->frame();
        EXPECT_NEAR(words.midX(), picture.midX(), 1.5) << title;
        EXPECT_NEAR(words.width(), tile->titleLabel()->sizeThatFits({1000, 1000}).width, 0.5) << title;
        EXPECT_GE(words.y(), picture.maxY()) << title;
        EXPECT_LE(words.maxY(), 75) << title;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"表情", "图片", "拍照", "画板"}));
}

TEST_F(ReplyBoxTest, NoCameraGivesTheAlertAsWritten)
{
    auto box = openBox();
    ASSERT_TRUE(box);
    pf::ImagePicker::setCameraAvailable(false);
    box->clickedCameraBtn();
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "无法打开相机");
    EXPECT_EQ(alert->message(), "可能是由于您使用的是虚拟机");
    EXPECT_TRUE(pf::ImagePicker::presented().empty());
}

TEST_F(ReplyBoxTest, TheMessageBoxSendsAtEveryTapAnEmptyMessageToo)
{
    auto box = MsgBoxView::create({0, page->view()->bounds().size.height - 44, 320, 44});
    box->delegate = page;
    box->msgDelegate = outcome;
    box->toUid = "20002";
    page->view()->addSubview(box);
    ASSERT_TRUE(pf::test::tap(box->inputTV));
    pf::test::typeText("你好");
    auto answer = FixtureReply::json({{"ret", 1}, {"msg_id", 88}});
    answer.delay = 0.3;
    server.onAction("sns/send_msg", answer);
    // A second tap while the first message is on its way sends it again.
    box->sendMessage();
    EXPECT_TRUE(box->sendBtn->isEnabled());
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("sns/send_msg").size(), 2u);
    const auto sent = requests("sns/send_msg")[0];
    EXPECT_EQ(sent.param("to_uid"), "20002");
    EXPECT_EQ(sent.param("msg"), "你好");
    EXPECT_EQ(sent.param("uid"), "10001");
    EXPECT_EQ(requests("sns/send_msg")[1].param("msg"), "你好");
    EXPECT_EQ(outcome->events, (std::vector<std::string>{"88:你好", "88:你好"}));
    pf::test::settle();
    EXPECT_NEAR(box->frame().origin.y, pf::kScreenHeight - 44, 1e-9);  // stays in sight

    // An empty box sends an empty message, without the reply box's alert.
    box->sendMessage();
    EXPECT_FALSE(pf::test::visibleAlert());
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("sns/send_msg").size(), 3u);
    EXPECT_EQ(requests("sns/send_msg")[2].param("msg"), "");

    // A refusal shows the reply's "msg" as it came, a number as its digits.
    server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", 404}}));
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    ASSERT_TRUE(pf::test::visibleAlert());
    EXPECT_EQ(pf::test::visibleAlert()->title(), "发送私信失败");
    EXPECT_EQ(pf::test::visibleAlert()->message(), "原因:404");
    pf::test::chooseAlertButton(0);

    // An empty recipient is a recipient: the server hears of it. Only a box without one sends
    // nothing.
    server.onAction("sns/send_msg", FixtureReply::json({{"ret", 0}, {"msg", "用户不存在"}}));
    box->toUid = "";
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    ASSERT_EQ(requests("sns/send_msg").size(), 5u);
    EXPECT_EQ(requests("sns/send_msg")[4].param("to_uid"), "");
    ASSERT_TRUE(pf::test::visibleAlert());
    pf::test::chooseAlertButton(0);
    box->toUid.reset();
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    EXPECT_EQ(requests("sns/send_msg").size(), 5u);

    box->toUid = "20002";
    signOut();
    pf::test::typeText("再见");
    box->sendMessage();
    ASSERT_TRUE(finishTransfers());
    EXPECT_EQ(requests("sns/send_msg").size(), 5u);
}

}  // namespace
