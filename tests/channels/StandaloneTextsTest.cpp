// Texts in a language that sets blanks between words. A table entry that other words join
// carries its blank at that end (" fans" after the channel word, "Like " before a count). Where
// such a text stands alone the screen shows it without the blank, a menu told which of its
// titles was chosen still knows it, and where words are joined they stay apart.
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/PickerDialog.h"
#include "channels/CreatePindaoTableVC.h"
#include "channels/PindaoFansCells.h"
#include "channels/PindaoFansViewController.h"
#include "channels/PindaoSettingTableVC.h"
#include "core/Pindao.h"
#include "core/Post.h"
#include "core/QNReply.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "home/HotNewInteractionTableVC.h"
#include "home/QNSarvoPostCell.h"
#include "platform/foundation/Strings.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideSegmentController.h"
#include "platform/ui/TextView.h"
#include "reading/LookPictureVC.h"
#include "reading/PostViewController.h"
#include "reading/ReplyManagerView.h"
#include "social/AddFriendView.h"
#include "social/SocialScreens.h"
#include "tests/channels/ChannelTestSupport.h"
#include "users/MyCardViewController.h"
#include "users/PersonageSlideVC.h"
#include "users/PersonageTopicTableVC.h"
#include "users/QNVMyFeedTableVC.h"
#include "users/UpdateNameTableViewController.h"
#include "writing/ReplyBoxView.h"

using namespace channeltest;

namespace {

class StandaloneTextsTest : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        // Chooses English and the default words, so texts that carry blanks where words join are
        // in use.
        YTLocalizable::setUserlanguage("en");
        settings(Json::array());  // the default words, in this language
    }
    // `screen` on top of a navigation stack in the window, loaded.
    template <class T>
    std::shared_ptr<T> shown(const std::shared_ptr<T>& screen)
    {
        nav = pf::NavigationController::create(pf::ViewController::create());
        show(nav);
        nav->pushViewController(screen, false);
        pf::test::settle();
        return screen;
    }
    // A button in the window for a list's row 0, as a row's menu button is.
    std::shared_ptr<pf::Button> rowButton()
    {
        // The tag is 0 so the row's menu acts on dataList row 0, as a row's own menu button would.
        auto button = pf::Button::create({280, 200, 40, 40});
        button->setTag(0);
        nav->topViewController()->view()->addSubview(button);
        return button;
    }
    std::shared_ptr<ReplyManagerView> bar()
    {
        // Takes the last action bar found in the window, or null when there is none.
        auto bars = pf::test::findViews<ReplyManagerView>(window);
        return bars.empty() ? nullptr : bars.back();
    }
    // Taps the entry of the open bar titled `title`.
    bool choose(const std::string& title)
    {
        auto menu = bar();
        if (!menu)
            return false;
        // Sends the touch directly. Titles are compared exactly, so a title still carrying a blank
        // would not match and the helper returns false.
        for (const auto& button : pf::test::findViews<pf::Button>(menu->view))
            if (button->currentTitle() == title) {
                button->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
                return true;
            }
        return false;
    }
    static std::shared_ptr<Post> topic103()
    {
        return Post::getPostByJson({{"post_id", 103}, {"subject", "话题"}, {"uid", 10003}, {"kind", "湖畔"}}, 60);
    }

    std::shared_ptr<pf::NavigationController> nav;
};

TEST_F(StandaloneTextsTest, ATextStandingAloneShowsNoBlank)
{
    struct Case {
        const char* where;
        std::function<std::vector<std::string>()> shownTexts;
        std::vector<std::string> expected;
    };
    // Each lambda builds its screen and returns the texts it shows. Comparing them exactly fails
    // on any leading or trailing blank.
    const std::vector<Case> cases = {
        {"the channel fans page's fans header",
         [&] {
             auto page = shown(std::dynamic_pointer_cast<PindaoFansViewController>(
                 Screens::make("PindaoFansViewController", {keys::pindaoId("101")})));
             auto header = std::dynamic_pointer_cast<PindaoFansSectionCell>(page->viewForHeaderInSection(*page->tableView(), 1));
             return std::vector<std::string>{header->titleLabel->text()};
         },
         {"fans"}},
        {"the channel edit form's button",
         [&] {
             auto form = CreatePindaoTableVC::create();
             // Mode 2 with a channel set gives the edit form, whose button reads Save.
             form->pindaoMode = 2;
             form->pindao = Pindao::getPindaoByJson({{"kind_id", 101}, {"kind", "湖畔闲话"}, {"desc", "邻里"}, {"img_id", 9002}});
             shown(form);
             return std::vector<std::string>{form->createPindaoBtn->titleForState(pf::ControlState::Normal)};
         },
         {"Save"}},
        {"the channel rules' rows",
         [&] {
             auto rules = shown(PindaoSettingTableVC::create());
             std::vector<std::string> titles;
             for (const auto& rule : rules->dataList)
                 titles.push_back(rule.title);
             return titles;
         },
         {"Anonymous", "Picture", "Voice", "Manager"}},
        {"the name editor's save button",
         [&] {
             auto editor = shown(UpdateNameTableViewController::create());
             return std::vector<std::string>{editor->navigationItem()->rightBarButtonItem()->title()};
         },
         {"Save"}},
        {"the personal page's topics and activity tabs",
         [&] {
             auto page = PersonageSlideVC::initWithUserId("10002");
             return std::vector<std::string>{page->viewControllers()[0]->title(), page->viewControllers()[1]->title()};
         },
         {"Topics", "Activity"}},
        {"the feeds container", [&] { return std::vector<std::string>{QNVMyFeedTableVC::feedsContainer()->title()}; }, {"Activity"}},
        {"the card editor's description prompt: loading, loaded, then emptied by the user",
         [&] {
             pf::test::FixtureGate cardGate;
             // The gate holds the card reply, so the first prompt is read while loading. The reply
             // then brings an empty description, and the user empties the field. All three
             // readings must be "info".
             server.onAction("circle/query_card", cardGate.hold(FixtureReply::json({{"ret", 1}, {"name", "小满"}, {"desc", ""}})));
             auto card = shown(MyCardViewController::create());
             std::vector<std::string> prompts = {card->introduceLabel->text()};
             cardGate.open();
             // If idle is not reached, one prompt is missing and the comparison fails.
             if (pf::test::waitUntilIdle())
                 prompts.push_back(card->introduceLabel->text());
             card->introduceTV->setText("");
             card->textViewDidChange(*card->introduceTV);
             prompts.push_back(card->introduceLabel->text());
             return prompts;
         },
         {"info", "info", "info"}},
        {"the chat container's conversations",
         [&] { return std::vector<std::string>{makeChatContainer(ChatContainerSearch::none)->viewControllers()[0]->title()}; },
         {"Message"}},
        {"the relation header's message button",
         [&] {
             auto header = AddFriendView::create({0, 0, pf::kScreenWidth, 0}, "10002");
             return std::vector<std::string>{header->talkBtn->titleForState(pf::ControlState::Normal)};
         },
         {"Message"}},
        {"the picture viewer's save button",
         [&] {
             auto viewer = shown(LookPictureVC::initWithImageStrs({server.url("/1001.jpg")}, 0));
             std::vector<std::string> titles;
             // Buttons are matched on the trimmed title but the untrimmed one is kept, so a blank
             // left on a Save title shows in the comparison.
             for (const auto& button : pf::test::findViews<pf::Button>(viewer->view()))
                 if (pf::trim(button->currentTitle()) == "Save")
                     titles.push_back(button->currentTitle());
             return titles;
         },
         {"Save"}},
        {"the like button of a list row without likes",
         [&] {
             auto cell = QNSarvoPostCell::create();
             cell->setFrame({0, 0, pf::kScreenWidth, 120});
             cell->setPost(topic103());
             cell->layoutSubviews();
             return std::vector<std::string>{cell->praiseBtn->titleForState(pf::ControlState::Normal)};
         },
         {"Like"}},
        {"the album chooser's button",
         [&] { return std::vector<std::string>{PickerDialog::forPicker(*pf::ImagePicker::create()).acceptLabel}; },
         {"Choose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.shownTexts(), c.expected);
        // Lets anything the case left pending finish before the next case builds its screen.
        pf::test::settle();
    }
}

// A row's action bar shows its titles without blanks and acts on the one chosen.
TEST_F(StandaloneTextsTest, ARowsActionBarActsOnItsTitles)
{
    server.onAction("lbbs/bbs_praise_add", FixtureReply::json({{"ret", 1}, {"msg", "OK"}}));
    struct Case {
        const char* where;
        std::function<void()> openBar;
    };
    const std::vector<Case> cases = {
        {"a home list",
         [&] {
             auto list = shown(HotNewInteractionTableVC::create());
             list->dataList = std::vector<std::shared_ptr<Post>>{topic103()};
             list->clickedManagerBtn(*rowButton());
         }},
        {"the personal page's topics",
         [&] {
             auto list = shown(PersonageTopicTableVC::create());
             list->dataList = std::vector<std::shared_ptr<Post>>{topic103()};
             list->clickedManagerBtn(*rowButton());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Counting earlier likes first lets each case require exactly one more request.
        const std::size_t likes = sent("lbbs/bbs_praise_add").size();
        c.openBar();
        pf::test::settle();
        ASSERT_TRUE(bar());
        // The bar's titles are compared exactly, so none may keep a blank.
        EXPECT_EQ(bar()->titles, (std::vector<std::string>{"Like", "Collect", "Report"}));
        ASSERT_TRUE(choose("Like"));
        ASSERT_TRUE(pf::test::waitUntilIdle());
        const auto sentLikes = sent("lbbs/bbs_praise_add");
        ASSERT_EQ(sentLikes.size(), likes + 1);
        // The like names topic 103, the post put at row 0, which is the row the button's tag
        // picks.
        EXPECT_EQ(sentLikes.back().param("support_id"), "103");
        pf::test::advance(3);
    }
}

// The topic page's menu of a reply offers "Reply", which opens the comment on that reply.
TEST_F(StandaloneTextsTest, TheReplyMenusReplyEntryOpensTheComment)
{
    // The placeholder lets the push be checked by class name without building the real screen.
    Screens::addPlaceholder("SubReplyViewController");
    auto page = shown(PostViewController::create());
    ASSERT_TRUE(pf::test::waitUntilIdle());
    page->replyList = {QNReply::replyFromJson({{"reply_id", 1001}, {"uid", 5}, {"content", "好"}, {"layer", 1}})};
    // The current reply id matches the one reply in the list, which the menu entries are built
    // for.
    page->currentReplyID = 1001;
    const auto entries = page->replyManagerEntries(0);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "Reply");
    auto menu = ReplyManagerView::initWithButtonTitles(entries, page, {200, 200});
    // Choosing the last entry through the delegate call pushes the comment screen onto nav.
    page->replyManagerView(*menu, entries.back());
    pf::test::settle();
    auto opened = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->screenClassName(), "SubReplyViewController");
}

// The reply box's picture tile reads "Picture" and opens the picture grid.
TEST_F(StandaloneTextsTest, TheReplyBoxsPictureTileOpensThePictures)
{
    auto host = shown(pf::ViewController::create());
    auto box = ReplyBoxView::create({0, pf::kScreenHeight - 50, pf::kScreenWidth, 50});
    host->view()->addSubview(box);
    // The add button builds addView, whose tiles are read in order below.
    box->addBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    ASSERT_TRUE(box->addView);
    std::vector<std::string> titles;
    std::shared_ptr<pf::Button> picture;
    for (const auto& tile : pf::test::findViews<pf::Button>(box->addView)) {
        titles.push_back(tile->titleForState(pf::ControlState::Normal));
        if (titles.back() == "Picture")
            picture = tile;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Faces", "Picture", "Camera", "Doodle"}));
    ASSERT_TRUE(picture);
    picture->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    pf::test::settle();
    ASSERT_TRUE(box->imageView);
    // The picture tile makes the picture grid the text view's input view.
    EXPECT_EQ(box->inputTV->inputView(), box->imageView);
}

// Joined words stay apart: the channel form's picture check names the channel word and the
// picture as two words.
TEST_F(StandaloneTextsTest, TheChannelFormsPictureCheckKeepsItsWordsApart)
{
    auto form = shown(CreatePindaoTableVC::create());
    form->pindaoName->setText("湖");
    form->pindaoDesc->setText("简介");
    // No picture was chosen, so the tap must stop at the message, which keeps the channel word and
    // "Picture" apart, and no create request may be sent.
    form->createPindaoBtn->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_TRUE(pf::test::findViewWithText(window, "Please choose a Channel Picture"));
    EXPECT_TRUE(sent("pindao/create_tavimbo_pd").empty());
}

}  // namespace
