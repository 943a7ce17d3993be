// The emoticon keyboard: its pages of faces, the delete key, picks reported to the composer,
// and the page dots following the paging area.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "reading/QNVFaceScrollView.h"
#include "tests/support/UITest.h"

namespace {

struct Composer : QNVFaceScrollViewDelegate {
    std::vector<std::string> picked;
    std::vector<int> deletes;
    void faceScrollViewSelectedFaceName(QNVFaceScrollView*, const std::string& name) override { picked.push_back(name); }
    void faceScrollViewSelectedDeleteButton(QNVFaceScrollView*, pf::Button& button) override
    {
        // The recorded tag is the delete key's page index: the first test places each delete key
        // at x = tag * 320 + 6 * cell. So a tap on page 0's key records 0.
        deletes.push_back(button.tag());
    }
};

class FacePanelTest : public pf::test::UITest {
protected:
    std::shared_ptr<QNVFaceScrollView> makePanel()
    {
        // The panel is 320 wide, so each page is 320 wide. Four pages give the 1280-wide content
        // size checked below.
        auto panel = QNVFaceScrollView::create({0, 352, 320, 216});
        window->addSubview(panel);
        return panel;
    }
    static std::vector<std::shared_ptr<pf::Button>> buttons(const std::shared_ptr<QNVFaceScrollView>& panel)
    {
        // Only views inside the paging area are searched, so the page dots never count as buttons.
        return pf::test::findViews<pf::Button>(panel->scrollView);
    }
};

TEST_F(FacePanelTest, FillsFourPagesAfterShowing)
{
    auto panel = makePanel();
    EXPECT_TRUE(buttons(panel).empty());  // the buttons come on the main queue
    EXPECT_EQ(panel->scrollView->contentSize(), (pf::Size{1280, 180}));
    EXPECT_EQ(panel->pageControl->numberOfPages(), 4);
    // Lets the work queued on the main run loop fill the pages. Before this, no buttons exist.
    pf::RunLoop::main().runUntilIdle();

    auto all = buttons(panel);
    // 106 faces (0 to 105) plus one delete key on each of the four pages gives 110.
    ASSERT_EQ(all.size(), 110u);  // faces 0 to 105 and a delete key per page
    // Seven columns share 320 points, so a cell is 320/7 ≈ 45.71 wide, narrowed to float to match
    // the panel's own value. Four rows of 45 give the 180-high content.
    const double cell = static_cast<float>(320.0 / 7);
    // Page 4 (index 3): faces 81 to 105 in slots 0 to 24, two empty cells, the delete key.
    auto last = pf::test::findViewWithTag(panel->scrollView, 105);
    ASSERT_TRUE(last);
    // Slot 24 is row 3, column 3 (24 = 3 * 7 + 3), so x = 960 + 3 * cell and y = 135.
    EXPECT_EQ(last->frame(), pf::Rect(3 * 320 + 3 * cell, 3 * 45, cell, 45));
    int deletes = 0;
    for (const auto& b : all) {
        // A delete key has a different highlighted image; a face shows the same image in both
        // states.
        if (b->imageForState(pf::ControlState::Highlighted) != b->imageForState(pf::ControlState::Normal)) {
            ++deletes;
            // The delete key sits in slot 27, the last cell of row 3.
            EXPECT_EQ(b->frame(), pf::Rect(b->tag() * 320 + 6 * cell, 135, cell, 45));
        } else {
            EXPECT_TRUE(b->imageForState(pf::ControlState::Normal)) << b->tag();
        }
    }
    EXPECT_EQ(deletes, 4);
}

TEST_F(FacePanelTest, TapsReportFaceNamesAndTheDeleteKey)
{
    auto panel = makePanel();
    auto composer = std::make_shared<Composer>();
    panel->setDelegate(composer);
    pf::RunLoop::main().runUntilIdle();

    auto face = std::dynamic_pointer_cast<pf::Button>(pf::test::findViewWithTag(panel->scrollView, 12));
    ASSERT_TRUE(face);
    EXPECT_TRUE(pf::test::tap(face));
    pf::Button* deleteKey = nullptr;
    // Face 0 also has tag 0 but sits at x = 0. The delete key sits at 6 * cell ≈ 274, so the x >
    // 200 test picks it.
    for (const auto& b : buttons(panel))
        if (b->tag() == 0 && b->frame().x() > 200)
            deleteKey = b.get();
    ASSERT_TRUE(deleteKey);
    EXPECT_TRUE(pf::test::tap(deleteKey->shared()));
    // The face with tag 12 reports its picture name, zero-padded to three digits.
    EXPECT_EQ(composer->picked, std::vector<std::string>{"f012.png"});
    EXPECT_EQ(composer->deletes, std::vector<int>{0});

    // A panel whose composer went away takes taps quietly.
    composer.reset();
    EXPECT_TRUE(pf::test::tap(face));
}

TEST_F(FacePanelTest, DotsFollowThePage)
{
    auto panel = makePanel();
    pf::RunLoop::main().runUntilIdle();
    panel->scrollView->setContentOffset({640, 0});
    EXPECT_EQ(panel->pageControl->currentPage(), 2);
    // 959 / 320 ≈ 2.997 still shows page 2, so the page is the offset divided by 320 and rounded
    // down, not rounded to nearest.
    panel->scrollView->setContentOffset({959, 0});
    EXPECT_EQ(panel->pageControl->currentPage(), 2);
    panel->scrollView->setContentOffset({960, 0});
    EXPECT_EQ(panel->pageControl->currentPage(), 3);
}

}  // namespace
