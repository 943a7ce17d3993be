/*
 * Checks what signing out does with the session store, the log-in status notifications and the
 * fixture server, and what the vendor identifier keeps per home. SessionTest starts each test from
 * a signed-in user's row saved over the device row of UserTest, with a reply ready for the
 * followed-list upload. Sign-out empties the store and announces null at once. Device registration
 * then runs in the background until a new session id is stored.
 */
#include <algorithm>

#include "core/ArchiverAndUnarchiver.h"
#include "core/VelmoUtil.h"
#include "platform/foundation/Home.h"
#include "tests/users/UserTestSupport.h"
#include "users/UserSession.h"

namespace usertest {
namespace {

class SessionTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Saved after UserTest::SetUp, so sign-out starts from this user's row rather than the
        // bare device row.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "10001"}, {"session_id", "sess-user"}, {"safe_md5", "proof-user"},
                                        {"phone", "13900000001"}, {"user_name", "湖边散步的猫"}, {"pdlist-ver", "4"}}));
        server.onAction("pindao/save_user_pindaolist", FixtureReply::json({{"ret", 1}, {"ver", 5}}));
    }
};

TEST_F(SessionTest, SignOutUploadsTheFollowedListWithTheUsersIdsThenRegistersTheDeviceAnew)
{
    const Json followed = {{"ret", 1}, {"list", Json::array({{{"kind_id", "201"}, {"kind", "湖边"}}})}};
    // The archive is named by the user's phone_uid, which is where sign-out looks for the followed
    // list.
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(pf::Home::documentPath("PindaoFocus-10001"), followed, "PindaoFocus"));

    UserSession::signOut();
    // At once: the store is empty and nobody is signed in.
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_TRUE(announcements[0].is_null());
    EXPECT_FALSE(VelmoUtil::isLogined());

    // Three requests means the upload and both registration calls; the second null announcement
    // comes from the upload path.
    ASSERT_TRUE(waitFor([&] { return announcements.size() == 2 && server.requestCount() == 3; }));
    EXPECT_TRUE(announcements[1].is_null());
    // A session id reappears only once the device is registered again, so the store check below
    // waits for it.
    ASSERT_TRUE(waitFor([&] { return store().count("session_id") > 0; }));
    // The upload and the device's registration go out side by side: either may arrive first.
    auto sent = actions();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session", "pindao/save_user_pindaolist"}));
    const auto uploads = server.requestsForAction("pindao/save_user_pindaolist");
    ASSERT_EQ(uploads.size(), 1u);
    const auto& upload = uploads[0];
    EXPECT_EQ(upload.param("uid"), "10001");
    EXPECT_EQ(upload.param("s_id"), "sess-user");
    EXPECT_EQ(pf::json::parse(upload.param("list")), followed);
    // Only the registration replies remain: the user's phone, name and pdlist-ver are gone, and
    // the new udid doubles as phone_uid.
    EXPECT_EQ(store(), (Rows{{"ret", "1"}, {"udid", "800456"}, {"safe_md5", "proof-new"}, {"phone_uid", "800456"},
                             {"session_id", "sess-new"}}));
}

TEST_F(SessionTest, SignOutWithoutAFollowedListAnnouncesOnce)
{
    Screens::perform("signOut");
    ASSERT_TRUE(waitFor([&] { return store().count("session_id") > 0; }));
    // Waiting for idle lets any late upload show up in the action list before it is compared.
    ASSERT_TRUE(pf::test::waitUntilIdle());
    EXPECT_EQ(actions(), (std::vector<std::string>{"comm/get_udid_info", "comm/get_udid_session"}));
    // With no archived list there is no upload, so only the immediate null announcement arrives,
    // against two in the test above.
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_TRUE(announcements[0].is_null());
}

TEST(VendorIdentifierTest, OneUpperCaseUuidPerHome)
{
    pf::test::TempHome first;
    pf::Home::setRoot(first.path());
    const std::string id = pf::VendorIdentifier::identifierForVendor();
    // 36 characters of uppercase hex and dashes with '4' at index 14 is the textual form of a
    // version-4 UUID.
    ASSERT_EQ(id.size(), 36u);
    for (char c : id)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << id;
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(pf::VendorIdentifier::identifierForVendor(), id);
    pf::test::TempHome second;
    pf::Home::setRoot(second.path());
    // A fresh home yields a different id, and returning to the first home gives the old one back,
    // so the id lives under the home root.
    EXPECT_NE(pf::VendorIdentifier::identifierForVendor(), id);
    pf::Home::setRoot(first.path());
    EXPECT_EQ(pf::VendorIdentifier::identifierForVendor(), id);
    pf::VendorIdentifier::setIdentifierForVendor("FIXED");
    EXPECT_EQ(pf::VendorIdentifier::identifierForVendor(), "FIXED");
}

}  // namespace
}  // namespace usertest
