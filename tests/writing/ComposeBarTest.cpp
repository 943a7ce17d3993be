// The bars that ride on the keyboard: the base's two hooks for the bar's whole life, and the new
// topic's compose bar with its panels, faces and doodles.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "reading/QNVFaceScrollView.h"
#include "tests/writing/WritingFixture.h"
#include "writing/NewPostBoxView.h"
#include "writing/QNKeyboardToolView.h"

namespace {

// Counts the base class's two keyboard hooks in integers owned by the caller, so the counts can
// still be read after the bar is destroyed.
class CountingBar : public QNKeyboardToolView {
public:
    static std::shared_ptr<CountingBar> create(int& shows, int& hides)
    {
        auto bar = make<CountingBar>({0, 0, 320, 40});
        bar->shows = &shows;
        bar->hides = &hides;
        return bar;
    }
    void keyboardWillShow(const pf::Notification& n) override { ++*shows; }
    void keyboardWillHide(const pf::Notification& n) override { ++*hides; }
    int* shows = nullptr;
    int* hides = nullptr;

protected:
    explicit CountingBar(const pf::Rect& frame)
        : QNKeyboardToolView(frame)
    {
    }
    // Lets the base class's make<> factory call the protected constructor.
    friend class QNKeyboardToolView;
};

// Collects each doodle the bar hands over, so the test can count them.
class Receiver : public NewPostBoxViewDelegate {
public:
    void newPostBoxViewDrawImage(NewPostBoxView&, const pf::ImagePtr& image) override { images.push_back(image); }
    std::vector<pf::ImagePtr> images;
};

class ComposeBarTest : public WritingTest {
protected:
    void SetUp() override
    {
        WritingTest::SetUp();
        host = pf::ViewController::create();
        show(host);
        text = pf::TextView::create({0, 100, 320, 80});
        host->view()->addSubview(text);
        // The bar starts just below the screen, is tied to the text view, and reports doodles to
        // the receiver.
        bar = NewPostBoxView::create({0, pf::kScreenHeight, 320, 40});
        bar->contentTV = text;
        bar->delegate = host;
        bar->dataDelegate = receiver;
        host->view()->addSubview(bar);
    }
    std::shared_ptr<pf::ViewController> host;
    std::shared_ptr<pf::TextView> text;
    std::shared_ptr<NewPostBoxView> bar;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(ComposeBarTest, TheBaseHearsTheKeyboardWhileItLives)
{
    int shows = 0, hides = 0;
    // The bar is never added to a view, yet it receives keyboard notifications while it exists;
    // after reset() no further hooks run, so its subscription ends when the object is destroyed.
    auto counting = CountingBar::create(shows, hides);  // never put on screen
    text->becomeFirstResponder();
    text->resignFirstResponder();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
    counting.reset();
    text->becomeFirstResponder();
    text->resignFirstResponder();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
}

TEST_F(ComposeBarTest, AClipIsWrittenBackBeforeItIsAttachedAndOneThatCannotBeIsIgnored)
{
    // The stubbed upload succeeds, returning audio id 12 and a length of 1500.
    server.onAction("comm/up_audio", pf::test::FixtureReply::json({{"ret", 1}, {"audio_id", 12}, {"xlen", 1500}}));
    ASSERT_TRUE(pf::file::createFolders(home->file("tmp")));
    const std::string path = home->file("tmp/0_user_tmp1.1500.umamr");
    const std::string bytes = std::string("#!AMR\n") + std::string(32, '\x3c');
    ASSERT_TRUE(pf::file::write(path, bytes));
    // A clip with a path creates a pending upload, shows the count label and uploads; the file is
    // written back in place unchanged, and no other file appears in tmp.
    bar->audioRecordViewCreatedAudio(nullptr, path, 1500);
    ASSERT_TRUE(bar->waitUploadAudio);
    EXPECT_EQ(bar->waitUploadAudio->filePath, std::optional<std::string>(path));
    EXPECT_FALSE(bar->audioNumLabel->isHidden());
    ASSERT_TRUE(finishTransfers());
    EXPECT_TRUE(bar->waitUploadAudio->isUploadSuccess);
    EXPECT_EQ(pf::file::read(path), std::optional<std::string>(bytes));
    EXPECT_EQ(pf::file::list(home->file("tmp")), std::vector<std::string>{"0_user_tmp1.1500.umamr"});

    // A clip that can be read but not written in its place (nothing can be made in that folder,
    // not even by the superuser): only the log says so; the earlier clip stays attached.
    std::vector<std::string> lines;
    pf::Log::setSink([&lines](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    const auto earlier = bar->waitUploadAudio;
    // This file can be read but cannot be written in place, which exercises the failure branch of
    // the write-back.
    const std::string unwritable = "/proc/version";
    ASSERT_TRUE(pf::file::read(unwritable));
    bar->audioRecordViewCreatedAudio(nullptr, unwritable, 1500);
    pf::Log::setSink(nullptr);
    // The failed clip replaces nothing and sends nothing; the only trace is a log line made of the
    // path followed by the failure text.
    EXPECT_EQ(bar->waitUploadAudio, earlier);
    ASSERT_TRUE(finishTransfers());
    EXPECT_EQ(requests("comm/up_audio").size(), 1u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), unwritable + "文件保存失败！"), lines.end());
}

TEST_F(ComposeBarTest, PanelsTakeTheKeyboardsPlaceAndTheBarRidesOnThem)
{
    ASSERT_TRUE(pf::test::tap(text));
    pf::test::settle();
    // Tapping the text raises the keyboard, and the 40-point bar rides directly on top of it.
    EXPECT_NEAR(bar->frame().origin.y, pf::kScreenHeight - pf::Keyboard::kHeight - 40, 0.5);

    ASSERT_TRUE(pf::test::tap(bar->faceBtn));
    pf::test::settle();
    EXPECT_TRUE(bar->faceBtn->isSelected());
    EXPECT_TRUE(std::dynamic_pointer_cast<QNVFaceScrollView>(text->inputView()));
    EXPECT_NEAR(bar->frame().origin.y, pf::kScreenHeight - 200 - 40, 0.5);

    ASSERT_TRUE(pf::test::tap(bar->faceBtn));  // twice: the keyboard again, still editing
    pf::test::settle();
    EXPECT_FALSE(bar->faceBtn->isSelected());
    EXPECT_FALSE(text->inputView());
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_NEAR(bar->frame().origin.y, pf::kScreenHeight - pf::Keyboard::kHeight - 40, 0.5);

    // A face over a selection goes before it and keeps it.
    text->setText("湖边见");
    // The range {2, 1} selects the third character; the face label is inserted before it, and the
    // cursor lands at 2 + 4 = 6, just past the four-character label.
    text->setSelectedRange({2, 1});
    bar->faceScrollViewSelectedFaceName(nullptr, "f000.png");
    EXPECT_EQ(text->text(), "湖边[微笑]见");
    EXPECT_EQ(text->selectedRange(), (pf::TextRange{6, 0}));
    // The delete button removes the single character before the cursor, which here is the label's
    // closing bracket.
    bar->faceScrollViewSelectedDeleteButton(nullptr, *bar->faceBtn);
    EXPECT_EQ(text->text(), "湖边[微笑见");

    // The recorder and the doodle panel are made once and kept; the bar rides on each.
    ASSERT_TRUE(pf::test::tap(bar->voiceBtn));
    pf::test::settle();
    auto recorder = bar->audioView;
    ASSERT_TRUE(recorder);
    EXPECT_EQ(text->inputView(), recorder);
    // The recorder panel is 200 points tall and the doodle panel 300, and the bar sits on
    // whichever panel is shown.
    EXPECT_NEAR(bar->frame().origin.y, pf::kScreenHeight - 200 - 40, 0.5);
    ASSERT_TRUE(pf::test::tap(bar->drawBtn));
    pf::test::settle();
    EXPECT_FALSE(bar->voiceBtn->isSelected());
    EXPECT_EQ(text->inputView(), bar->drawView);
    EXPECT_NEAR(bar->frame().origin.y, pf::kScreenHeight - 300 - 40, 0.5);
    ASSERT_TRUE(pf::test::tap(bar->voiceBtn));
    // Reopening the recorder reuses the same view instead of building a new one.
    EXPECT_EQ(bar->audioView, recorder);
    ASSERT_TRUE(pf::test::tap(bar->drawBtn));

    // A doodle handed over: everything deselected, the keyboard down, the bar below the screen.
    EXPECT_TRUE(bar->drawBtn->isSelected());
    // Handing over a doodle passes it to the receiver once, deselects every button, dismisses the
    // keyboard and moves the bar back to kScreenHeight, just below the visible area.
    bar->drawPictureViewUploadImage(nullptr, picture(5));
    pf::test::settle();
    EXPECT_EQ(receiver->images.size(), 1u);
    for (const auto& b : {bar->faceBtn, bar->voiceBtn, bar->drawBtn})
        EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(pf::Keyboard::shared().isVisible());
    EXPECT_EQ(bar->frame().origin.y, pf::kScreenHeight);
}

}  // namespace
