#pragma once

#include <cstdint>
#include <string>

// The one place that knows the community server's address and the name of every server
// operation. Action paths go to NetRequest as `action`; picture, clip and upload addresses are
// complete and used as they are.
class ApiUrl {
public:
    // The server root (a setting of the build, "server_url" in the property list), "/", and the
    // product id without its first seven characters. Recomputed on every call.
    static std::string baseUrlStr();
    // The root used instead of the property-list setting: the programs' option, and tests pointing
    // at their own server. An empty text restores the setting (or COMMUNITY_SERVER when set).
    static void setServerRoot(const std::string& root);
    // The root of the server in use: the one set above, else COMMUNITY_SERVER, else the build's.
    static std::string serverRootStr();
    // `address` moved onto the server in use, with its path and query, when it lies on the
    // server at `givenRoot` (the build's "server_url" when empty): the build's own pages, and
    // the addresses of a settings document from a server the client has since left, follow the
    // server the client talks to. Any other address comes back as it is.
    static std::string onServerInUse(const std::string& address, const std::string& givenRoot = "");

    // Picture addresses; the id is written as a 64-bit number, unchanged.
    static std::string getImageUrlStrFromID(std::int64_t pictureId, long width, long height);
    // Twice as high as wide: the form list cells, avatars and thumbnails ask for.
    static std::string getImageUrlStrFromID(std::int64_t pictureId, long width);
    // 2000 by 2000: full screen and shared pictures.
    static std::string getImageUrlStrFromID(std::int64_t pictureId);
    static std::string getNetAudioById(const std::string& clipId);
    static std::string v1UploadImage();
    static std::string v1UploadAudio();

    // 0 good friends, 1 net friends, 2 unknown, 3 messages; another index gives "".
    static std::string friendListUrlStr(long index);
    // 0 all feeds with mine, 1 friends' feeds, 2 my feeds; another index gives "".
    static std::string myFeedsUrlStr(long index);

    static std::string loginUrlStr();
    static std::string changeUserInfo();
    static std::string modifyPasswordUrlStr();
    static std::string registerUrlStr();
    static std::string isRegisted();
    static std::string smsRetrievePassword();
    static std::string nearbyUsersUrlStr();
    static std::string userFeedsUrlStr();
    static std::string getUdidInfoStr();
    static std::string getUdidSessionStr();
    static std::string getUserNewsUrlStr();
    static std::string weaherUrlStr();
    static std::string appSettingUrlStr();
    static std::string imagePost();
    static std::string seeTopicUrlStr();
    static std::string postReplysUrlStr();
    static std::string postLastReplysUrlStr();
    static std::string publishTopicUrlStr();
    static std::string delPostUrlStr();
    static std::string replyPlusUrlStr();
    static std::string subReplyPlusUrlStr();
    static std::string deleReply1UrlStr();
    static std::string channelUrlStr();
    static std::string nearPindaoUrlStr();
    static std::string nowPindaoUrlStr();
    static std::string channelHotPostUrlStr();
    static std::string neBbsPostUrlStr();
    static std::string fansUrlStr();
    static std::string searchChannelUrlStr();
    static std::string neInteractionUrlStr();
    static std::string pindaoNewInteractionUrlStr();
    static std::string pindaoImageUrlStr();
    static std::string hotActivityUrlStr();
    static std::string photoTopicsUrlStr();
    static std::string userPostsUrlStr();
    static std::string hotDotInHotDotUrlStr();
    static std::string addPraiseUrlStr();
    static std::string collectionAndReportPostUrlStr();
    static std::string checkUserPostManagerUrlStr();
    static std::string recentlyVisitPostUrlStr();
    static std::string recentlyVisitPindaoUrlStr();
    static std::string pindaoInfoUrlStr();
    static std::string myCollectionUrlStr();
    static std::string praiseUserListUrlStr();
    static std::string pindaoFlagUrlStr();
    static std::string getPindaoKinds();
    static std::string synchronizeChannelUrlStr();
    static std::string AttentionChannelUrlStr();
    static std::string uploadChannelUrlStr();
    static std::string reconmmendPindaoUrlStr();
    static std::string getNewReconmmendPindaoUrlStr();
    static std::string setChannelManagerUrlStr();
    static std::string delChannelManagerUrlStr();
    static std::string createPindaoUrlStr();
    static std::string editPindaoUrlStr();
    static std::string navigationPindaoUrlStr();
    static std::string makeFriendUrlStr();
    static std::string delFriendUrlStr();
    static std::string dealMakeFriendReqUrlStr();
    static std::string getFriendReqsUrlStr();
    static std::string searchUsersUrlStr();
    static std::string getMsgsUrlStr();
    static std::string sendMsgUrlStr();
    static std::string setMyTouxiangUrl();
    static std::string recommendFriendUrlStr();
    static std::string userInfoVisitorUrlStr();
    static std::string userInfoDVUrlStr();
    static std::string getMyCardUrlStr();
    static std::string saveMyCardUrlStr();
    static std::string sendClientSms();
    static std::string sendClientSms2();
    static std::string getShareUrl();};
