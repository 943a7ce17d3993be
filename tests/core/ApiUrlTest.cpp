/*
 * Checks how ApiUrl builds addresses from the bundle's property list. The base address is the
 * server root plus the part of app_kind after its prefix. Media and upload addresses add an action
 * and the secret_key as query parameters. Indexed list lookups give an empty string outside their
 * range. SetUp removes COMMUNITY_SERVER from the environment and writes the settings, and TearDown
 * clears any root set by setServerRoot.
 */
#include <cstdlib>

#include "core/ApiUrl.h"
#include "tests/core/CoreTestSupport.h"

namespace {

class ApiUrlTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        unsetenv("COMMUNITY_SERVER");
        useInfo({{"app_kind", "ulmapp_qinghu"}, {"secret_key", "k3y"}, {"server_url", "http://10.0.0.1:80"}});
    }
    void TearDown() override
    {
        ApiUrl::setServerRoot("");
        CoreTest::TearDown();
    }
};

TEST_F(ApiUrlTest, BaseAddressFromTheSettingsOrTheOverride)
{
    EXPECT_EQ(ApiUrl::baseUrlStr(), "http://10.0.0.1:80/qinghu");
    // An explicit root replaces server_url, and the path from app_kind is kept.
    ApiUrl::setServerRoot("http://127.0.0.1:9");
    EXPECT_EQ(ApiUrl::baseUrlStr(), "http://127.0.0.1:9/qinghu");
    // An app_kind that is only the prefix, or shorter than it, leaves an empty path, so the
    // address ends in a bare slash.
    useInfo({{"app_kind", "ulmapp_"}});
    EXPECT_EQ(ApiUrl::baseUrlStr(), "http://127.0.0.1:9/");
    useInfo({{"app_kind", "short"}});
    EXPECT_EQ(ApiUrl::baseUrlStr(), "http://127.0.0.1:9/");
}

TEST_F(ApiUrlTest, MediaAndUploadAddresses)
{
    const std::string base = "http://10.0.0.1:80/qinghu?action=";
    // Given only a width, the height is twice it (60 gives 120). With no size both are 2000.
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(481787, 60), base + "comm/comm_img&secret_key=k3y&id=481787&w=60&h=120");
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(481787), base + "comm/comm_img&secret_key=k3y&id=481787&w=2000&h=2000");
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(-7, 30, 40), base + "comm/comm_img&secret_key=k3y&id=-7&w=30&h=40");
    // A negative id and an id beyond 32 bits are written out whole.
    EXPECT_EQ(ApiUrl::getImageUrlStrFromID(5000000000LL, 1, 1), base + "comm/comm_img&secret_key=k3y&id=5000000000&w=1&h=1");
    EXPECT_EQ(ApiUrl::getNetAudioById("12"), base + "sns/get_audio_k&secret_key=k3y&id=12&k=amr");
    EXPECT_EQ(ApiUrl::v1UploadImage(), base + "comm/comm_up_img&secret_key=k3y");
    EXPECT_EQ(ApiUrl::v1UploadAudio(), base + "comm/up_audio&secret_key=k3y");
}

TEST_F(ApiUrlTest, IndexedListsStayInRange)
{
    EXPECT_EQ(ApiUrl::friendListUrlStr(0), "sns/good_friends");
    EXPECT_EQ(ApiUrl::friendListUrlStr(3), "sns/user_msgs");
    // Index 4 is one past the last friend list and -1 is before the first, so both give an empty
    // string.
    EXPECT_EQ(ApiUrl::friendListUrlStr(4), "");
    EXPECT_EQ(ApiUrl::myFeedsUrlStr(2), "c/user_feeds_sec");
    EXPECT_EQ(ApiUrl::myFeedsUrlStr(-1), "");
}

}  // namespace
