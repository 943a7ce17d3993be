// The signed-in user's own pages against the fixture server: settings (sharing the application,
// emptying the caches), the profile's avatar, the card editor, the followed channels and the
// collection.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/ScreenKeys.h"
#include "channels/PindaoCacher.h"
#include "channels/QNFocusTableCell.h"
#include "core/QNAppSetting.h"
#include "core/ApiUrl.h"
#include "users/PersonageVisitorTableVC.h"
#include "platform/ui/Rendering.h"
#include "platform/foundation/Log.h"
#include "core/QNVRefreshTableVC.h"
#include "core/QNVUrlCacher.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/ImagePicker.h"
#include "platform/services/SharingKit.h"
#include "core/RefreshFooterView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "tests/support/Idle.h"
#include "tests/users/UserTestSupport.h"
#include "users/MyCardViewController.h"
#include "users/MyCollectionTableVC.h"
#include "users/MyProfileTableViewController.h"
#include "users/MySettingTableVC.h"
#include "users/PersonageCardTableVC.h"
#include "users/QNRetrievePassword.h"
#include "users/QNSmsRegisterVC.h"
#include "users/MyFeedsCell.h"
#include "users/PersonageFocusTableVC.h"
#include "users/PersonageSlideBackgroundView.h"
#include "users/PersonageSlideVC.h"
#include "users/RecentlyVisitTableCell.h"
#include "users/UserNotifications.h"

namespace usertest {
namespace {

namespace fs = std::filesystem;
using Platform = pf::SharingKit::Platform;

// The picture upload action, shared by every avatar test below.
constexpr const char* kUpload = "comm/comm_up_img";

// Seeds one signed-in account whose avatar is picture 9101, and clears the texts the progress HUD
// has shown so that toasts() sees only this test's.
class AccountPagesTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-user"}, {"phone", "13900000001"},
                                        {"user_name", "湖边散步的猫"}, {"img_id", "9101"}}));
        pf::ProgressHUD::clearShownTexts();
    }
    // Pushes without animation and settles; null when the screen made is not a T.
    template <class T>
    std::shared_ptr<T> push(const std::string& name, const ScreenArgs& args = {})
    {
        auto screen = std::dynamic_pointer_cast<T>(Screens::push(name, args, root, false));
        pf::test::settle();
        return screen;
    }
    // Every text the progress HUD has shown since the last clear, in order.
    static std::vector<std::string> toasts() { return pf::ProgressHUD::shownTexts(); }
    // Writes a 240 by 240 single-colour PNG into the documents folder and returns its path; it
    // uses EXPECT, since ASSERT cannot return from a function that returns a value.
    std::string pictureFile(const std::string& name)
    {
        const std::string path = pf::Home::documents() + "/" + name;
        EXPECT_TRUE(pf::file::write(path, pf::Image::withColor(pf::Color::rgb255(90, 140, 200), {240, 240})->pngData()));
        return path;
    }
};

// ---- settings ---------------------------------------------------------------------------------

TEST_F(AccountPagesTest, OwnPagesBeginTheirRowsBelowTheNavigationBar)
{
    // A grouped list under the bar hid its first rows: the profile's avatar, the one field of an
    // edit screen.
    for (const char* name : {"MySettingTableVC", "MyProfileTableViewController", "UpdateNameTableViewController",
                             "UpdatePhoneTableViewController", "UpdatePwdTableViewController"}) {
        // Each screen is pushed on its own and popped back to the root before the next one.
        auto screen = push<pf::TableViewController>(name);
        ASSERT_TRUE(screen) << name;
        auto table = screen->tableView();
        // The bar's bottom and the first row's rect are both converted with a null target view, so
        // they are compared in the same coordinates.
        const double barBottom = nav->navigationBar()->convertRectToView(nav->navigationBar()->bounds(), nullptr).maxY();
        const pf::Rect first = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), nullptr);
        EXPECT_GE(first.minY(), barBottom) << name;
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(AccountPagesTest, ShareTipsAreCutAtEightyUnitsNeverThroughACharacter)
{
    // Each case pairs a tip text with the text that should be shared.
    const std::string eighty(80, 'a');
    struct Case {
        std::string tips, shared;
    } cases[] = {
        {eighty, eighty},
        {eighty + "b", eighty},
        {std::string(79, 'a') + "😀", std::string(79, 'a')},  // the pair would straddle unit 80
        {std::string(78, 'a') + "😀b", std::string(78, 'a') + "😀"},
        {"", ""},
    };
    // Worked example: 79 letters plus the emoji make 81 units, because the emoji is a pair; a cut
    // at 80 would split the pair, so the emoji goes whole and 79 letters remain. With 78 letters
    // the pair ends exactly at unit 80, and only the trailing b is cut.
    for (const auto& c : cases)
        EXPECT_EQ(MySettingTableVC::shareText(c.tips), c.shared) << c.tips;
}

TEST_F(AccountPagesTest, SharingOffersTheApplicationAndToastsTheKitsResult)
{
    // Row (0, 0) of the settings starts a share; the kit records each call so the test can read
    // what was offered.
    auto settings = push<MySettingTableVC>("MySettingTableVC");
    ASSERT_TRUE(settings);
    auto& kit = pf::SharingKit::shared();
    // answer scripts the kit's result for the next share (none: the kit answers on its own, which
    // here gives the success toast); chosen is the target picked (none: a cancel); toasts are the
    // texts expected afterwards.
    struct Case {
        const char* name;
        std::optional<pf::SharingKit::ShareResult> answer;
        std::optional<Platform> chosen;
        std::vector<std::string> toasts;
    } cases[] = {
        {"success", std::nullopt, Platform::QQ, {"分享成功"}},
        {"failure", pf::SharingKit::ShareResult{pf::SharingKit::ShareState::Fail, Platform::SinaWeibo, 20003, "授权失效"},
         Platform::SinaWeibo, {"分享失败:授权失效"}},
        {"cancel", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with no toasts and an empty kit log, so the counts below are per
        // round.
        pf::ProgressHUD::clearShownTexts();
        kit.recorder().clear();
        settings->tableView()->userSelectRowAtIndexPath({0, 0});
        ASSERT_TRUE(kit.isSharing());
        const auto shares = kit.recorder().entries("share");
        ASSERT_EQ(shares.size(), 1u);
        const Json& share = shares[0];
        // The offered targets, in exactly this order.
        EXPECT_EQ(share["targets"], Json::array({"WeChatSession", "WeChatTimeline", "QQ", "QZone", "SinaWeibo"}));
        EXPECT_EQ(share["content"]["title"], pf::Bundle::main().string("app_name").value_or(""));
        // The build's download page, on the server the client talks to.
        EXPECT_EQ(share["content"]["url"], server.url("/download"));
        EXPECT_EQ(share["options"]["viewTitle"], "分享");
        if (c.answer)
            kit.answerNextShare(*c.answer);
        // A missing target is a cancel: it gives no toast and no target screen.
        ASSERT_TRUE(kit.chooseShareTarget(c.chosen));
        // A chosen target is shared once the kit has the logo or knows it cannot have it.
        ASSERT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        EXPECT_EQ(toasts(), c.toasts);
        // A chosen target's own screen wears the theme colour on its bar.
        const auto editViews = kit.recorder().entries("editView");
        // The target's edit screen is recorded only when a target was picked.
        ASSERT_EQ(editViews.size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            EXPECT_EQ(editViews[0]["navigationBarTint"], QNAppSetting::standardSetting().themeColorOrDefault().hexString());
        }
    }
    // Across all rounds, at least one logo request must have asked for width 100.
    bool askedForLogo = false;
    for (const auto& r : server.requestsForAction("comm/comm_img"))
        askedForLogo = askedForLogo || r.param("w") == "100";
    EXPECT_TRUE(askedForLogo) << "the logo at width 100";
}

TEST_F(AccountPagesTest, EmptyingTheCachesRemovesOnlyTheCachesEntriesAndNeverFollowsALink)
{
    // Builds a nested file, a top-level file and a directory link inside the caches, plus two
    // things that must survive: the link's target folder in documents and a voice clip in
    // documents.
    const fs::path caches = pf::Home::caches();
    const fs::path outside = fs::path(pf::Home::documents()) / "keep";
    fs::create_directories(caches / "a" / "b");
    fs::create_directories(outside);
    ASSERT_TRUE(pf::file::write((caches / "a" / "b" / "clip.amr").string(), "x"));
    ASSERT_TRUE(pf::file::write((caches / "top.bin").string(), "x"));
    ASSERT_TRUE(pf::file::write((outside / "target.txt").string(), "keep me"));
    fs::create_directory_symlink(outside, caches / "link");
    const fs::path voice = fs::path(pf::Home::documents()) / "voice.amr";
    ASSERT_TRUE(pf::file::write(voice.string(), "clip"));

    auto settings = push<MySettingTableVC>("MySettingTableVC");
    ASSERT_TRUE(settings);
    // Row (0, 1) empties the caches.
    settings->tableView()->userSelectRowAtIndexPath({0, 1});
    pf::test::settle();
    EXPECT_TRUE(fs::exists(caches)) << "the folder itself stays";
    // Every entry is gone, the link itself included, while the folder it pointed at is never
    // entered.
    EXPECT_TRUE(fs::is_empty(caches));
    EXPECT_TRUE(fs::exists(outside / "target.txt")) << "what the link pointed at";
    EXPECT_TRUE(fs::exists(voice));
    EXPECT_EQ(store().at("phone_uid"), "10001") << "the session store";
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), "缓存已清空");
    // The toast's HUD sits on the navigation view and leaves its superview 1.5 s later.
    auto hud = pf::ProgressHUD::HUDForView(nav->view());
    ASSERT_TRUE(hud);
    pf::test::advance(1.5);
    pf::test::settle();
    EXPECT_FALSE(hud->superview());

    // An empty folder says the same; a caches folder that is a link is left alone.
    fs::remove_all(caches);
    // The caches path itself becomes a link to the outside folder.
    fs::create_directory_symlink(outside, caches);
    pf::ProgressHUD::clearShownTexts();
    // This time the row at (0, 2) is chosen; the outside file survives, and the same toast shows.
    settings->tableView()->userSelectRowAtIndexPath({0, 2});
    pf::test::settle();
    EXPECT_TRUE(fs::exists(outside / "target.txt"));
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), "缓存已清空");
}

TEST_F(AccountPagesTest, EmptyingTheCachesMakesACachedPictureLoadAgain)
{
    // The avatar picture's URL at width 120; the fixture answers every picture request with an 8
    // by 8 PNG.
    const std::string url = ApiUrl::getImageUrlStrFromID(9101, 120);
    server.onAction("comm/comm_img", FixtureReply::text(
                                         pf::Image::withColor(pf::Color::rgb255(1, 2, 3), {8, 8})->pngData(), "image/png"));
    auto& loader = pf::ImageLoader::shared();
    bool loaded = false;
    // The first load goes to the server and leaves the picture in the loader's memory.
    loader.load(url, nullptr, [&](const pf::ImageLoadResult& r) { loaded = r.image != nullptr; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    ASSERT_TRUE(loader.imageFromMemory(url));
    // A settings screen that is created but never pushed is enough to empty the caches.
    MySettingTableVC::create()->removeCache();
    EXPECT_FALSE(loader.imageFromMemory(url));
    // With nothing cached, the second load costs exactly one more request.
    const std::size_t before = server.requestsForAction("comm/comm_img").size();
    loaded = false;
    loader.load(url, nullptr, [&](const pf::ImageLoadResult& r) { loaded = r.image != nullptr; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_EQ(server.requestsForAction("comm/comm_img").size(), before + 1);
}

// ---- profile avatar ---------------------------------------------------------------------------

class AvatarTest : public AccountPagesTest {
protected:
    // Opens the avatar sheet from the profile's first row and checks its title; returns the
    // profile even when no sheet showed, with the EXPECT failure recorded.
    std::shared_ptr<MyProfileTableViewController> openProfileSheet()
    {
        auto profile = push<MyProfileTableViewController>("MyProfileTableViewController");
        if (!profile)
            return nullptr;
        profile->tableView()->userSelectRowAtIndexPath({0, 0});
        pf::test::settle();
        auto sheet = pf::test::visibleActionSheet();
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_EQ(sheet->title(), "上传新的个人头像");
        }
        return profile;
    }
    // Picks the album button, then answers the one picker presented with a freshly written picture
    // file.
    void chooseAlbumPicture()
    {
        ASSERT_TRUE(pf::test::chooseAlertButton("相册上传"));
        pf::test::settle();
        ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
        pf::ImagePicker::presented()[0]->finishPicking({pictureFile("me.png")});
    }
    // avatarNotices counts avatar-change notices once observeAvatar() has registered; observer is
    // the owner object handed to the notification centre.
    int avatarNotices = 0;
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    void observeAvatar()
    {
        pf::NotificationCenter::defaultCenter().addObserver(observer, usernotify::kAvatarChanged, nullptr,
                                                            [this](const pf::Notification&) { ++avatarNotices; });
    }
};

TEST_F(AvatarTest, APickedPictureIsUploadedSavedAndStoredAndOnlyTheOwnPageAnnouncesIt)
{
    // The upload answers with picture 9555, and the save answers with a msg that becomes the
    // alert's message.
    server.onAction(kUpload, FixtureReply::json({{"ret", 1}, {"img_id", 9555}}));
    server.onAction("sns/save_tx_imgid", FixtureReply::json({{"ret", 1}, {"msg", "头像已更新"}}));
    std::vector<Json> notices;
    pf::NotificationCenter::defaultCenter().addObserver(observer, usernotify::kAvatarChanged, nullptr,
                                                        [&notices](const pf::Notification& n) { notices.push_back(n.userInfo); });
    // openSheet brings up the avatar sheet from one screen; announced tells whether that screen
    // posts the avatar change.
    struct Case {
        const char* name;
        std::function<void()> openSheet;
        bool announced;
    } cases[] = {
        // The profile stores the avatar and tells nobody: the other avatars catch up when they
        // next read the store.
        {"profile", [&] { ASSERT_TRUE(openProfileSheet()); }, false},
        // The own personal page's header posts it with the whole store.
        {"own personal page",
         [&] {
             auto page = push<PersonageSlideVC>("PersonageSlideVC", {keys::userId("10001")});
             ASSERT_TRUE(page);
             ASSERT_TRUE(pf::test::tap(page->header->head));
             pf::test::settle();
             ASSERT_TRUE(pf::test::visibleActionSheet());
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearLog();
        notices.clear();
        // Puts the stored avatar back to 9101 so that each round's change to 9555 is visible.
        ASSERT_TRUE(SQLDataBase().updateValue("9101", "img_id"));
        c.openSheet();
        chooseAlbumPicture();
        ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
        EXPECT_EQ(takeAlert(), "|头像已更新");
        pf::test::settle();

        const auto uploads = server.requestsForAction(kUpload);
        ASSERT_EQ(uploads.size(), 1u);
        // The picture goes up as a multipart form.
        EXPECT_NE(uploads[0].header("Content-Type").find("multipart/form-data"), std::string::npos);
        const auto saves = server.requestsForAction("sns/save_tx_imgid");
        ASSERT_EQ(saves.size(), 1u);
        // The save call pairs the user's id with the id the upload returned.
        EXPECT_EQ(own(saves[0], {"uid", "img_id"}), (std::map<std::string, std::string>{{"uid", "10001"}, {"img_id", "9555"}}));
        EXPECT_EQ(store().at("img_id"), "9555");
        EXPECT_EQ(store().at("phone"), "13900000001") << "nothing else of the store changes";
        // The new picture is fetched at width 160, possibly after the alert has shown, hence the
        // wait.
        EXPECT_TRUE(waitFor([&] {
            for (const auto& r : server.requestsForAction("comm/comm_img"))
                if (r.param("id") == "9555" && r.param("w") == "160")
                    return true;
            return false;
        })) << "the new avatar at width 160";
        // The announcement carries the whole store: the new img_id and the untouched phone alike.
        if (c.announced) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(pf::json::describe(notices[0], "img_id"), "9555");
            EXPECT_EQ(pf::json::describe(notices[0], "phone"), "13900000001");
        } else {
            EXPECT_TRUE(notices.empty());
        }
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(AvatarTest, ARefusedUploadAlertsAndSavesNothing)
{
    // Three ways an upload fails: a refusal, a success whose picture id is 0, and an HTTP 500 with
    // a text body.
    struct Case {
        const char* name;
        FixtureReply upload;
    } cases[] = {
        {"refused", FixtureReply::json({{"ret", 0}, {"msg", "图片太大"}})},
        {"tag of picture 0", FixtureReply::json({{"ret", 1}, {"img_id", 0}})},
        {"server error", FixtureReply::text("oops", "text/plain", 500)},
    };
    observeAvatar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.onAction(kUpload, c.upload);
        server.clearLog();
        openProfileSheet();
        chooseAlbumPicture();
        ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; }));
        // Every failure shows the same titled alert, and button 0 dismisses it.
        auto alert = pf::test::visibleAlert();
        EXPECT_EQ(alert->title(), "图片上传失败");
        pf::test::chooseAlertButton(0);
        pf::test::settle();
        // After each failure: no save call, the stored avatar unchanged, and no notice.
        EXPECT_TRUE(server.requestsForAction("sns/save_tx_imgid").empty());
        EXPECT_EQ(store().at("img_id"), "9101");
        EXPECT_EQ(avatarNotices, 0);
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

TEST_F(AvatarTest, ACancelledPickerOrAMissingCameraDoesNothing)
{
    // With no camera, choosing the camera button presents no picker at all.
    pf::ImagePicker::setCameraAvailable(false);
    openProfileSheet();
    ASSERT_TRUE(pf::test::chooseAlertButton("拍照上传"));
    pf::test::settle();
    EXPECT_TRUE(pf::ImagePicker::presented().empty());

    openProfileSheet();
    ASSERT_TRUE(pf::test::chooseAlertButton("相册上传"));
    pf::test::settle();
    ASSERT_EQ(pf::ImagePicker::presented().size(), 1u);
    // A cancelled album picker; a second of clock later there is still no upload and no alert.
    pf::ImagePicker::presented()[0]->cancel();
    pf::test::settle();
    pf::test::advance(1.0);
    EXPECT_TRUE(server.requestsForAction(kUpload).empty());
    EXPECT_FALSE(pf::test::visibleAlert());
}

// ---- card editor ------------------------------------------------------------------------------

class CardTest : public AccountPagesTest {
protected:
    // Pushes the card editor, waits for its query to go out, then waits for idle so that the reply
    // has been handled; the waitFor result goes unchecked, since a failed push sends no query.
    std::shared_ptr<MyCardViewController> openCard()
    {
        auto card = push<MyCardViewController>("MyCardViewController");
        if (card)
            waitFor([&] { return !server.requestsForAction("circle/query_card").empty(); });
        // Until the query's answer has been handled, whatever it was: a refused load leaves
        // neither a card nor the failure mark to wait for.
        EXPECT_TRUE(pf::test::waitUntilIdle());
        pf::test::settle();
        return card;
    }
};

TEST_F(CardTest, TheStoredCardFillsTheFieldsAndASaveSendsThemAll)
{
    // The numbers in the reply (phone, qq) must show as their decimal text.
    server.onAction("circle/query_card", FixtureReply::json({{"ret", 1},
                                                             {"name", "周明"},
                                                             {"phone", 13900000002},
                                                             {"qq", 812345},
                                                             {"email", "zm@example.com"},
                                                             {"home_addr", "杭州"},
                                                             {"desc", "爱拍湖景"}}));
    // The save's answer waits until the button's waiting title has been read.
    pf::test::FixtureGate saved;
    // hold() keeps the save's reply back until open() is called.
    server.onAction("circle/save_card", saved.hold(FixtureReply::json({{"ret", 1}})));
    auto card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(own(server.requestsForAction("circle/query_card")[0], {"uid"}), (std::map<std::string, std::string>{{"uid", "10001"}}));
    EXPECT_EQ(card->nameLabel->text(), "周明");
    EXPECT_EQ(card->phoneText->text(), "13900000002") << "a number in decimal";
    EXPECT_EQ(card->qqText->text(), "812345");
    EXPECT_EQ(card->introduceTV->text(), "爱拍湖景");
    EXPECT_EQ(card->introduceLabel->text(), "") << "no placeholder over a text";

    card->homeAddrText->setText("西湖边");
    ASSERT_TRUE(pf::test::tap(card->saveBtn));
    // Read while the reply is held, so the waiting title is certain to be up.
    EXPECT_EQ(card->saveBtn->currentTitle(), "保存中...");
    saved.open();
    ASSERT_TRUE(waitFor([&] { return card->saveBtn->currentTitle() == "保存名片成功"; }));
    const auto saves = server.requestsForAction("circle/save_card");
    ASSERT_EQ(saves.size(), 1u);
    // Every field goes, the edited address among them, plus short_num 10000, which the query reply
    // never carried.
    EXPECT_EQ(own(saves[0], {"uid", "name", "qq", "phone", "email", "home_addr", "desc", "short_num"}),
              (std::map<std::string, std::string>{{"uid", "10001"},
                                                  {"name", "周明"},
                                                  {"qq", "812345"},
                                                  {"phone", "13900000002"},
                                                  {"email", "zm@example.com"},
                                                  {"home_addr", "西湖边"},
                                                  {"desc", "爱拍湖景"},
                                                  {"short_num", "10000"}}));
}

// The reason is the reply's "msg" as "%@" writes it; only a reply without one gives nothing.
TEST_F(CardTest, ARefusedSaveSaysWhyAndOffersTheButtonAgain)
{
    // A refused query is not a failed load: loadFailed stays false, so saves go out without a
    // question.
    server.onAction("circle/query_card", FixtureReply::json({{"ret", 0}, {"msg", "尚无名片"}}));
    auto card = openCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->loadFailed) << "a refused load is no card yet";
    // For example, a JSON null shows as <null>, the number 404 in decimal, and the text null as it
    // is; a reply with no msg gives an empty reason.
    const std::pair<Json, std::string> cases[] = {
        {Json{{"ret", 0}, {"msg", "姓名过长"}}, "原因:姓名过长"},
        {Json{{"ret", 0}, {"msg", nullptr}}, "原因:<null>"},
        {Json{{"ret", 0}, {"msg", 404}}, "原因:404"},
        {Json{{"ret", 0}, {"msg", "null"}}, "原因:null"},
        {Json{{"ret", 0}}, "原因:"},
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(reply.dump());
        server.onAction("circle/save_card", FixtureReply::json(reply));
        ASSERT_TRUE(pf::test::tap(card->saveBtn));
        ASSERT_TRUE(waitFor([&] { return pf::test::visibleAlert() != nullptr; })) << "saved at once, no question";
        // After each refusal the button shows its plain title again, ready for another tap.
        EXPECT_EQ(card->saveBtn->currentTitle(), "保存名片");
        EXPECT_EQ(takeAlert(), "保存失败|" + message);
    }
}

TEST_F(CardTest, AfterALoadLostOnTheNetworkASaveAsksFirst)
{
    // An HTTP 500 on the query marks the load as failed.
    server.onAction("circle/query_card", FixtureReply::text("", "text/plain", 500));
    server.onAction("circle/save_card", FixtureReply::json({{"ret", 1}}));
    auto card = openCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->loadFailed);
    // Cancel first, then confirm; each tap brings up the same question.
    for (const char* answer : {"取消", "确定"}) {
        ASSERT_TRUE(pf::test::tap(card->saveBtn));
        auto alert = pf::test::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "名片读取失败，保存将覆盖已有名片，确定保存吗？");
        ASSERT_TRUE(pf::test::chooseAlertButton(answer));
        pf::test::settle();
        if (std::string(answer) == "取消") {
            EXPECT_TRUE(server.requestsForAction("circle/save_card").empty());
        }
    }
    // Only the confirmed tap sent a save.
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction("circle/save_card").size() == 1; }));
}

TEST_F(CardTest, ReturnEndsTheIntroductionAndALongPressShowsTheVersion)
{
    server.onAction("circle/query_card", FixtureReply::json({{"ret", 1}, {"name", "周明"}}));
    server.onAction("circle/save_card", FixtureReply::json({{"ret", 1}}));
    auto card = openCard();
    ASSERT_TRUE(card);
    card->introduceTV->becomeFirstResponder();
    // A newline is refused and ends the editing; other text is let through.
    EXPECT_FALSE(card->shouldChangeTextInRange(*card->introduceTV, {0, 0}, "\n"));
    EXPECT_FALSE(card->introduceTV->isFirstResponder());
    EXPECT_TRUE(card->shouldChangeTextInRange(*card->introduceTV, {0, 0}, "湖"));

    // A press of 1.9 s acts as a tap and saves without an alert; the 2.1 s press below brings up
    // the alert instead of saving.
    ASSERT_TRUE(pf::test::longPress(card->saveBtn, 1.9));
    pf::test::settle();
    EXPECT_FALSE(pf::test::visibleAlert());
    EXPECT_TRUE(waitFor([&] { return server.requestsForAction("circle/save_card").size() == 1; })) << "1.9 s is a tap";

    ASSERT_TRUE(pf::test::longPress(card->saveBtn, 2.1));
    pf::test::settle();
    auto alert = pf::test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Ver:2.0.111_150814");
}

// The code buttons keep their white title while pressed, as only the forms' main buttons turn
// theirs black; a card row highlights as a plain cell does; the card editor's back arrow is the
// edit screens' bordered one, with no insets of its own.
TEST_F(AccountPagesTest, PressedTitlesHighlightsAndTheCardEditorsArrowAreThePlainOnes)
{
    // Reads the title colour a button shows while it is pressed.
    const auto pressed = [](const std::shared_ptr<pf::Button>& button) {
        return button->titleColorForState(pf::ControlState::Highlighted);
    };
    setCodeChecking(true);
    auto login = presentLogin();
    ASSERT_TRUE(login);
    // SMS registration, then password recovery, each pushed from the log-in screen.
    for (auto open : {&LoginViewController::toRegisterVC, &LoginViewController::forgetAction}) {
        (login.get()->*open)();
        // Each member pointer is called on the log-in screen, which pushes its form; settling lets
        // the push finish.
        pf::test::settle();
        auto top = loginNav()->topViewController();
        auto registration = std::dynamic_pointer_cast<QNSmsRegisterVC>(top);
        auto recovery = std::dynamic_pointer_cast<QNRetrievePassword>(top);
        // The top must be one of the two forms before it is treated as a UserFormViewController
        // below.
        ASSERT_TRUE(registration || recovery);
        auto form = std::static_pointer_cast<UserFormViewController>(top);
        EXPECT_EQ(pressed(form->authCodeBtn), pf::Color::white());
        // The form's main button: the registration's or the recovery's, whichever form is up.
        EXPECT_EQ(pressed(registration ? registration->registBtn : recovery->sendBtn), pf::Color::black());
        loginNav()->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
    // Takes down the log-in screen presented over the navigation.
    nav->dismissViewControllerAnimated(false);
    pf::test::settle();

    server.onAction("circle/query_card", FixtureReply::json({{"ret", 1}, {"name", "周明"}}));
    auto cardTab = push<PersonageCardTableVC>("PersonageCardTableVC", {keys::userId("10002")});
    ASSERT_TRUE(cardTab);
    ASSERT_TRUE(waitFor([&] { return !cardTab->cardInfo.empty(); }));
    pf::test::settle();
    // All six card rows highlight the way plain cells do.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(cardTab->tableView()->cellForRowAtIndexPath({0, row})->selectionStyle(),
                  pf::TableViewCellSelectionStyle::Default)
            << row;
    nav->popToRootViewControllerAnimated(false);
    pf::test::settle();

    // The name edit's arrow, then the card editor's, both opened from the profile's rows.
    std::shared_ptr<pf::BarButtonItem> arrows[2];
    // The profile's name row and its card row.
    const std::pair<int, int> rows[] = {{0, 1}, {2, 0}};
    for (int i = 0; i < 2; ++i) {
        auto profile = push<MyProfileTableViewController>("MyProfileTableViewController");
        ASSERT_TRUE(profile);
        profile->tableView()->userSelectRowAtIndexPath({rows[i].first, rows[i].second});
        pf::test::settle();
        auto opened = nav->topViewController();
        ASSERT_NE(opened, profile);
        arrows[i] = opened->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(arrows[i]);
        // A window point over the bar's left item; tapping it must pop back to the profile.
        ASSERT_TRUE(pf::test::tapAt({24, 42}));
        pf::test::settle();
        EXPECT_EQ(nav->topViewController(), profile) << "the arrow goes back";
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
    // The card editor's arrow has the name edit's style and zero image insets.
    EXPECT_EQ(arrows[1]->style(), pf::BarButtonItemStyle::Bordered);
    EXPECT_EQ(arrows[1]->style(), arrows[0]->style());
    EXPECT_EQ(arrows[1]->imageInsets(), arrows[0]->imageInsets());
    EXPECT_EQ(arrows[1]->imageInsets(), pf::EdgeInsets{});
}

// ---- followed channels ------------------------------------------------------------------------

TEST_F(AccountPagesTest, ChannelFollowButtonsChangeTheViewersOwnList)
{
    // Two channels of user 10002; the second carries only its id, kind and picture.
    server.onAction("pindao/user_pindaolist2",
                    FixtureReply::json({{"ret", 1},
                                        {"list", Json::array({{{"id", 101}, {"kind", "湖畔"}, {"img_id", 31}, {"desc", "湖"},
                                                               {"user_num", 1280}, {"cur_post_num", 7}},
                                                              {{"id", 103}, {"kind", "摄影"}, {"img_id", 33}}})}}));
    // The viewer already follows channel 103 before the tab opens.
    ASSERT_TRUE(PindaoCacher::focusPindao("摄影", TAVIMBO_PD, 103, 33, ""));
    auto tab = push<PersonageFocusTableVC>("PersonageFocusTableVC", {keys::userId("10002")});
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitFor([&] { return tab->dataList && tab->dataList->size() == 2; }));
    pf::test::settle();
    // The tab keeps nothing of its reply.
    EXPECT_FALSE(QNVUrlCacher().queryByUrlStr("pindao/user_pindaolist2#uid:10002"));
    EXPECT_FALSE(QNVUrlCacher().queryByUrlStr(""));
    // The rows are the community's channel row, filled as the channel lists fill it.
    auto cellAt = [&](int row) {
        return std::dynamic_pointer_cast<ShequPindaoTableCell>(tab->tableView()->cellForRowAtIndexPath({0, row}));
    };
    auto first = cellAt(0);
    ASSERT_TRUE(first);
    // Rows are 95 points high; the follow button is 64 by 30 at y 25, ending 8 points from the
    // right edge (width − 72 + 64).
    EXPECT_EQ(tab->tableView()->rectForRowAtIndexPath({0, 0}).height(), 95);
    EXPECT_EQ(first->titleLabel->text(), "湖畔");
    EXPECT_EQ(first->fansNum->text(), "1280");
    EXPECT_EQ(first->topicNum->text(), "7");
    EXPECT_EQ(first->content->text(), "湖");
    EXPECT_EQ(first->concernBtn->frame(), (pf::Rect{first->bounds().width() - 72, 25, 64, 30}));
    auto button = [&](int row) {
        auto cell = cellAt(row);
        return cell ? cell->concernBtn : nullptr;
    };
    ASSERT_TRUE(button(0) && button(1));
    EXPECT_FALSE(button(0)->isSelected());
    EXPECT_TRUE(button(1)->isSelected()) << "the viewer follows 103";

    // Each tap flips its channel: 101 becomes followed and 103 is dropped.
    ASSERT_TRUE(pf::test::tap(button(0)));
    ASSERT_TRUE(pf::test::tap(button(1)));
    EXPECT_TRUE(PindaoCacher::isFocused(TAVIMBO_PD, "101"));
    EXPECT_FALSE(PindaoCacher::isFocused(TAVIMBO_PD, "103"));
    // The local list now holds only 101, with its title taken from the row's kind and its picture
    // id.
    const auto list = PindaoCacher::getPindaoList();
    ASSERT_TRUE(list && list->size() == 1);
    EXPECT_EQ(pf::json::text((*list)[0], "title"), "湖畔");
    EXPECT_EQ(pf::json::intValue((*list)[0], "img_id"), 31);
    // The change waits in a queue for upload rather than being sent at once.
    EXPECT_GT(PindaoCacher::pendingUploadCount(), 0) << "the list goes up later";
}

TEST_F(AccountPagesTest, TheVisitorTabLogsEveryRowItShows)
{
    const Json visits = Json::array({{{"uid", 10003}, {"name", "陈一"}, {"title", "看过"}, {"save_time", 1700000000}},
                                     {{"uid", 10004}, {"name", "林二"}}});
    server.onAction("sns/get_visitors", FixtureReply::json({{"ret", 1}, {"list", visits}}));
    std::vector<std::string> lines;
    // Every log line is captured; the Restore guard's destructor resets the sink when the test
    // leaves scope, including an early return from a failed ASSERT.
    pf::Log::setSink([&](pf::Log::Level, const std::string& line) { lines.push_back(line); });
    struct Restore {
        ~Restore() { pf::Log::setSink(nullptr); }
    } restore;
    auto tab = push<PersonageVisitorTableVC>("PersonageVisitorTableVC", {keys::userId("10002")});
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitFor([&] { return tab->tableView()->numberOfRowsInSection(0) == 2; }));
    pf::test::settle();
    // Forces the rows' cells to be made before the log is read.
    tab->tableView()->layoutIfNeeded();
    // At least once each, since a row's cell can be asked for more than once.
    for (int row : {0, 1})
        EXPECT_GE(std::ranges::count(lines, "cellForRowAtIndexPath  row:" + std::to_string(row) +
                                                " data:" + pf::json::describe(visits[row])),
                  1);
}

// The person row of the recent visitors, a personal page's visitors and a topic's likers: its
// avatar is a button of no action that takes the touch; the rest of the row opens the person.
TEST_F(AccountPagesTest, APersonRowsAvatarTakesTheTapAndTheRestOfTheRowOpensThePerson)
{
    const Json people = Json::array({{{"uid", 10003}, {"name", "陈一"}, {"title", "看过"}, {"tx_id", 9101}, {"img_id", 9101}},
                                     {{"uid", 10004}, {"name", "林二"}, {"tx_id", 9101}, {"img_id", 9101}}});
    // All three lists get the same two people.
    for (const char* action : {"lbbs/post_visitors", "sns/get_visitors", "lbbs/bbs_praise_topN"})
        server.onAction(action, FixtureReply::json({{"ret", 1}, {"list", people}}));
    std::vector<std::string> opened;
    // The personal page is replaced by a factory that records the uid it is handed and returns an
    // empty controller.
    Screens::add("PersonageSlideVC", [&opened](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        opened.push_back(args.get(keys::userId));
        args.markAllRead();
        return pf::ViewController::create();
    });
    const std::pair<std::string, ScreenArgs> lists[] = {{"RecentlyVisitTableVC", ScreenArgs{keys::postId("50001")}},
                                                        {"PersonageVisitorTableVC", ScreenArgs{keys::userId("10002")}},
                                                        {"PraisePersonTableVC", ScreenArgs{keys::postId("50001")}}};
    for (const auto& [name, args] : lists) {
        SCOPED_TRACE(name);
        opened.clear();
        auto screen = push<pf::TableViewController>(name, args);
        ASSERT_TRUE(screen);
        auto table = screen->tableView();
        ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == 2; }));
        pf::test::settle();
        auto row = std::dynamic_pointer_cast<RecentlyVisitTableCell>(table->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(row);
        // Tapping the avatar opens nobody, selects no row and leaves the list on top.
        ASSERT_TRUE(pf::test::tap(row->head));
        pf::test::settle();
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(table->indexPathForSelectedRow());
        EXPECT_FALSE(row->isSelected());
        // Tapping the name in row 1 opens that row's person, 10004.
        ASSERT_TRUE(pf::test::tap(row->name));
        pf::test::settle();
        EXPECT_EQ(opened, std::vector<std::string>{"10004"});
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

// A row tap hands on the item's id as "%@" writes it: the collection its "post_id" to the topic
// page, the recent visitors their "uid" to the personal page.
TEST_F(AccountPagesTest, ARowTapHandsOnTheIdAsItIsWritten)
{
    struct Case {
        std::optional<Json> id;  // none: the item has no such key
        const char* handed;
    };
    // For example, the number 50001 and the text 50001 both go as 50001, while an absent key goes
    // as (null).
    const Case cases[] = {{Json(50001), "50001"}, {Json("50001"), "50001"}, {std::nullopt, "(null)"},
                          {Json(), "<null>"},      {Json("null"), "null"},   {Json(""), ""}};
    struct List {
        const char* screen;
        ScreenArgs args;
        const char* action;
        const char* key;
        const char* opened;
        const ScreenKey<std::string>& handedAs;
    };
    // The collection opens a topic by post_id; the recent visitors open a person by uid.
    const List lists[] = {{"MyCollectionTableVC", {}, "lbbs/bbs_acts", "post_id", "PostViewController", keys::postId},
                          {"RecentlyVisitTableVC", {keys::postId("50001")}, "lbbs/post_visitors", "uid", "PersonageSlideVC",
                           keys::userId}};
    // Placeholder screens record the class name and arguments they were pushed with.
    Screens::addPlaceholder("PostViewController");
    Screens::addPlaceholder("PersonageSlideVC");
    for (const auto& list : lists) {
        SCOPED_TRACE(list.screen);
        Json items = Json::array();
        for (const auto& c : cases) {
            // Every item has a subject and a name; only the id key varies from case to case.
            Json item = {{"subject", "话题"}, {"name", "陈一"}};
            if (c.id)
                item[list.key] = *c.id;
            items.push_back(item);
        }
        server.onAction(list.action, FixtureReply::json({{"ret", 1}, {"list", items}}));
        auto screen = push<pf::TableViewController>(list.screen, list.args);
        ASSERT_TRUE(screen);
        auto table = screen->tableView();
        ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == static_cast<int>(std::size(cases)); }));
        pf::test::settle();
        for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
            SCOPED_TRACE(row);
            // Each row is opened and popped in turn.
            table->userSelectRowAtIndexPath({0, row});
            pf::test::settle();
            auto top = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
            ASSERT_TRUE(top);
            EXPECT_EQ(top->screenClassName(), list.opened);
            EXPECT_EQ(top->args().get(list.handedAs), cases[row].handed);
            nav->popViewControllerAnimated(false);
            pf::test::settle();
        }
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

// Plain table screens, not paged lists: their lines start 73 points in, beside the avatars,
// and no empty rows are drawn below the last one.
TEST_F(AccountPagesTest, RecentVisitorsAndTheCollectionDrawTheirLines73PointsIn)
{
    server.onAction("lbbs/post_visitors",
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"uid", 10003}, {"name", "陈一"}}, {{"uid", 10004}, {"name", "林二"}}})}}));
    server.onAction(ApiUrl::myCollectionUrlStr(),
                    FixtureReply::json({{"ret", 1}, {"list", Json::array({{{"post_id", 1}, {"subject", "甲"}}, {{"post_id", 2}, {"subject", "乙"}}})}}));
    for (const auto& [name, args] : std::vector<std::pair<std::string, ScreenArgs>>{
             {"RecentlyVisitTableVC", ScreenArgs{keys::postId("50001")}}, {"MyCollectionTableVC", ScreenArgs{}}}) {
        SCOPED_TRACE(name);
        auto screen = push<pf::TableViewController>(name, args);
        ASSERT_TRUE(screen);
        // Neither screen is a refreshing paged list.
        EXPECT_FALSE(std::dynamic_pointer_cast<QNVRefreshTableVC>(screen));
        auto table = screen->tableView();
        ASSERT_TRUE(waitFor([&] { return table->numberOfRowsInSection(0) == 2; }));
        pf::test::settle();
        // The last pixel row of each row, scanned from the left edge of the table.
        auto pixels = pf::test::render(*table, 2);
        // Rendered at scale 2: a row whose bottom is at 60 points with no scroll gives pixel row
        // 119, its last. The first pixel near the separator colour, halved, is the point where the
        // line starts.
        auto lineStartsAt = [&](int row) {
            const pf::Rect rect = table->rectForRowAtIndexPath({0, row});
            const int y = static_cast<int>(std::lround((rect.maxY() - table->contentOffset().y) * 2)) - 1;
            for (int x = 0; x < 640; ++x)
                if (pf::test::colorNear(pf::pixelAt(pixels.get(), x, y), table->separatorColor(), 0.05))
                    return x / 2.0;
            return -1.0;
        };
        EXPECT_EQ(lineStartsAt(0), 73);
        EXPECT_EQ(lineStartsAt(1), 73);
        // Below the last row, column 200 is scanned down to the table's bottom for
        // separator-coloured pixels.
        int linesBelow = 0;
        const int contentEnd = static_cast<int>(std::lround((table->rectForRowAtIndexPath({0, 1}).maxY() - table->contentOffset().y) * 2));
        for (int y = contentEnd + 1; y < static_cast<int>(table->bounds().height() * 2); ++y)
            linesBelow += pf::test::colorNear(pf::pixelAt(pixels.get(), 200, y), table->separatorColor(), 0.05);
        EXPECT_EQ(linesBelow, 0) << "no empty rows drawn below the last one";
        nav->popToRootViewControllerAnimated(false);
        pf::test::settle();
    }
}

// ---- collection -------------------------------------------------------------------------------

TEST_F(AccountPagesTest, TheCollectionPagesByTwentyAndOpensTopicsPagesAndPeople)
{
    Json page = Json::array();
    // One full page of 20 items, all by user 10002.
    for (int i = 0; i < 20; ++i)
        page.push_back({{"post_id", 50001 + i}, {"subject", "收藏" + std::to_string(i)}, {"uid", 10002},
                        {"owner_name", "周明"}, {"img_id", 9102}, {"create_time", 1700000000}});
    // Item 1 has a web address, so its row opens the web page screen.
    page[1]["url"] = "http://example.com/page.html";
    // 4294977297 is 2^32 plus 10001, so it must be handed on whole rather than cut to 32 bits.
    page[2]["uid"] = 4294977297LL;  // beyond 32 bits
    // Every page request gets the same 20 items back.
    server.onAction(ApiUrl::myCollectionUrlStr(), FixtureReply::json({{"ret", 1}, {"list", page}}));
    Screens::addPlaceholder("PostViewController");
    Screens::addPlaceholder("QNSuperCSTabJumpVC");
    Screens::addPlaceholder("PersonageSlideVC");
    auto list = push<MyCollectionTableVC>("MyCollectionTableVC");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return list->itemCount() == 20; }));
    pf::test::settle();
    // The second page is asked for at index 20 and brings the count to 40.
    list->footer->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return list->itemCount() == 40; }));
    pf::test::advance(1.5);  // the footer rests before it pulls again
    pf::test::settle();
    // A third pull; only its request is awaited.
    list->footer->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return server.requestsForAction(ApiUrl::myCollectionUrlStr()).size() == 3; }));
    std::vector<std::string> indexes;
    for (const auto& r : server.requestsForAction(ApiUrl::myCollectionUrlStr())) {
        indexes.push_back(r.param("index"));
        EXPECT_EQ(r.param("size"), "20");
        EXPECT_EQ(r.param("uid"), "10001");
    }
    EXPECT_EQ(indexes, (std::vector<std::string>{"0", "20", "40"}));
    pf::test::settle();

    // act opens one item; opened is the screen class expected on top; title, when set, is that
    // screen's expected title.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* opened;
        const char* title;
    } cases[] = {
        {"topic", [&] { list->tableView()->userSelectRowAtIndexPath({0, 0}); }, "PostViewController", nullptr},
        {"web page", [&] { list->tableView()->userSelectRowAtIndexPath({0, 1}); }, "QNSuperCSTabJumpVC", nullptr},
        {"round picture",
         [&] {
             auto cell = std::dynamic_pointer_cast<MyCollectionTableCell>(list->tableView()->cellForRowAtIndexPath({0, 2}));
             ASSERT_TRUE(cell);
             // Tapping row 2's round picture opens the owner's personal page.
             pf::test::tap(cell->head);
         },
         "PersonageSlideVC", "个人主页"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        pf::test::settle();
        auto top = std::dynamic_pointer_cast<PlaceholderViewController>(nav->topViewController());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->screenClassName(), c.opened);
        if (c.title) {
            EXPECT_EQ(top->title(), c.title);
        }
        if (std::string(c.opened) == "PersonageSlideVC") {
            // The uid beyond 32 bits arrives whole, as its decimal text.
            EXPECT_EQ(top->args().get(keys::userId), "4294977297");
        }
        nav->popViewControllerAnimated(false);
        pf::test::settle();
    }
}

}  // namespace
}  // namespace usertest
