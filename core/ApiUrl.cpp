/*
 * Turns the build's property-list settings into the community server's addresses and names each
 * server operation. The server root comes from a process-wide override, then the COMMUNITY_SERVER
 * environment variable, then the bundle's "server_url". baseUrlStr appends the community path cut
 * from "app_kind", and the media and upload helpers add an action and the build's secret key to
 * that base. onServerInUse moves addresses that lie on a former root onto the root in use. Nothing
 * is cached, so each call reads the bundle again, and a ProcessState reset clears the override so
 * tests can set it and start over.
 */
#include "core/ApiUrl.h"
#include "platform/foundation/ProcessState.h"

#include <cstdlib>
#include <string_view>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Strings.h"

namespace {

// Holds the root set by setServerRoot in a function-local static that is built on first use; that
// first call also registers a ProcessState reset hook that empties it.
std::string& serverRootOverride()
{
    static std::string root;
    // A local static initialised by a lambda runs the registration exactly once, even when the
    // first calls are concurrent, as C++ guarantees for local statics.
    static const bool resets = [] {
        pf::ProcessState::onReset("ApiUrl.serverRoot", [] { root.clear(); });
        return true;
    }();
    (void)resets;
    return root;
}

// A key missing from the main bundle reads as the empty text, so callers can concatenate without
// checks.
std::string infoText(const char* key)
{
    return pf::Bundle::main().string(key).value_or("");
}

// An empty override or an empty COMMUNITY_SERVER counts as unset and falls through to the next
// source; no trailing slash is removed here, so baseUrlStr keeps whatever the source wrote.
std::string serverRoot()
{
    if (!serverRootOverride().empty())
        return serverRootOverride();
    if (const char* env = std::getenv("COMMUNITY_SERVER"); env && *env)
        return env;
    return infoText("server_url");
}

// The media and upload addresses carry the secret key in their query and nothing else of the
// envelope, so they are plain text formatting, not a NetRequest.
std::string mediaAddress(const char* action)
{
    return ApiUrl::baseUrlStr() + "?action=" + action + "&secret_key=" + infoText("secret_key");
}

}  // namespace

// Reads the bundle and the override on every call, so a later setServerRoot affects only addresses
// built after it, not ones already handed out.
std::string ApiUrl::baseUrlStr()
{
    // The product id is "xxxxxxx" + the community's own path on the server.
    const std::string kind = infoText("app_kind");
    return serverRoot() + "/" + (kind.size() > 7 ? kind.substr(7) : std::string());
}

void ApiUrl::setServerRoot(const std::string& root)
{
    // The text is stored without trimming or checks; onServerInUse trims trailing slashes when it
    // compares roots, but baseUrlStr uses the text as stored.
    serverRootOverride() = root;
}

std::string ApiUrl::serverRootStr()
{
    return serverRoot();
}

std::string ApiUrl::onServerInUse(const std::string& address, const std::string& givenRoot)
{
    auto trimmed = [](std::string root) {
        while (!root.empty() && root.back() == '/')
            root.pop_back();
        return root;
    };
    const std::string from = trimmed(givenRoot.empty() ? infoText("server_url") : givenRoot);
    const std::string to = trimmed(serverRoot());
    // The address is left alone when either root is empty, when the two roots already agree, or
    // when the address does not begin with the old root.
    if (from.empty() || to.empty() || from == to || !pf::hasPrefix(address, from))
        return address;
    // "http://host:8765" holds "http://host:8765/x" and "http://host:8765?x", not "http://host:87650".
    if (address.size() > from.size() && std::string_view("/?#").find(address[from.size()]) == std::string_view::npos)
        return address;
    return to + address.substr(from.size());
}

std::string ApiUrl::getImageUrlStrFromID(std::int64_t pictureId, long width, long height)
{
    // The id is cast to long long so that %lld matches it on platforms where int64_t is long; the
    // sizes are passed as long for %ld.
    return mediaAddress("comm/comm_img") +
           pf::format("&id=%lld&w=%ld&h=%ld", static_cast<long long>(pictureId), width, height);
}

std::string ApiUrl::getImageUrlStrFromID(std::int64_t pictureId, long width)
{
    // A width of 100 asks for w=100&h=200.
    return getImageUrlStrFromID(pictureId, width, 2 * width);
}

std::string ApiUrl::getImageUrlStrFromID(std::int64_t pictureId)
{
    return getImageUrlStrFromID(pictureId, 2000, 2000);
}

std::string ApiUrl::getNetAudioById(const std::string& clipId)
{
    // The clip id is appended without escaping, and the requested format is always amr.
    return mediaAddress("sns/get_audio_k") + "&id=" + clipId + "&k=amr";
}

std::string ApiUrl::v1UploadImage()
{
    return mediaAddress("comm/comm_up_img");
}

std::string ApiUrl::v1UploadAudio()
{
    return mediaAddress("comm/up_audio");
}

std::string ApiUrl::friendListUrlStr(long index)
{
    // Each index maps directly onto this array's order, so reordering the entries changes what
    // every caller's index fetches.
    static const char* const paths[] = {"sns/good_friends", "sns/net_friends", "sns/unkown_friends",
                                        "sns/user_msgs"};
    // The check also rejects negative indices; an index out of range gives an empty action rather
    // than reading past the array.
    return index >= 0 && index < 4 ? paths[index] : "";
}

std::string ApiUrl::myFeedsUrlStr(long index)
{
    static const char* const paths[] = {"c/user_feeds_all_me_sec", "c/user_friend_feeds_sec", "c/user_feeds_sec"};
    return index >= 0 && index < 3 ? paths[index] : "";
}

// The remaining operations return bare action paths, relative to baseUrlStr, that NetRequest sends
// as its action; the server matches these texts exactly, so change one only together with the
// server.
std::string ApiUrl::loginUrlStr() { return "c/login_community"; }
std::string ApiUrl::changeUserInfo() { return "c/mod_user_info"; }
std::string ApiUrl::modifyPasswordUrlStr() { return "c/mod_user_pwd"; }
std::string ApiUrl::registerUrlStr() { return "c/regist_auto"; }
std::string ApiUrl::isRegisted() { return "c/is_registed"; }
std::string ApiUrl::smsRetrievePassword() { return "c/reback_user_pwd"; }
std::string ApiUrl::nearbyUsersUrlStr() { return "c/nearby_users"; }
std::string ApiUrl::userFeedsUrlStr() { return "c/user_feeds_src"; }
std::string ApiUrl::getUdidInfoStr() { return "comm/get_udid_info"; }
std::string ApiUrl::getUdidSessionStr() { return "comm/get_udid_session"; }
std::string ApiUrl::getUserNewsUrlStr() { return "comm/user_status_all"; }
std::string ApiUrl::weaherUrlStr() { return "comm/get_weather_info2"; }
std::string ApiUrl::appSettingUrlStr() { return "app/get_app_settings"; }
std::string ApiUrl::imagePost() { return "app/app_main_img_post"; }
std::string ApiUrl::seeTopicUrlStr() { return "lbbs/post_info2"; }
std::string ApiUrl::postReplysUrlStr() { return "lbbs/post_replys"; }
std::string ApiUrl::postLastReplysUrlStr() { return "lbbs/post_last_replys"; }
std::string ApiUrl::publishTopicUrlStr() { return "lbbs/new_post_plus"; }
std::string ApiUrl::delPostUrlStr() { return "lbbs/del_post"; }
std::string ApiUrl::replyPlusUrlStr() { return "lbbs/new_reply_plus"; }
std::string ApiUrl::subReplyPlusUrlStr() { return "lbbs/post_sub_reply"; }
std::string ApiUrl::deleReply1UrlStr() { return "lbbs/del_reply"; }
std::string ApiUrl::channelUrlStr() { return "lbbs/bbs_info"; }
std::string ApiUrl::nearPindaoUrlStr() { return "lbbs/bbs_kind_nearby2"; }
std::string ApiUrl::nowPindaoUrlStr() { return "lbbs/bbs_kinds_new2"; }
std::string ApiUrl::channelHotPostUrlStr() { return "lbbs/hot_bbs_posts2"; }
std::string ApiUrl::neBbsPostUrlStr() { return "lbbs/new_bbs_posts2"; }
std::string ApiUrl::fansUrlStr() { return "lbbs/bbs_index_mems2"; }
std::string ApiUrl::searchChannelUrlStr() { return "lbbs/bbs_kinds_query2"; }
std::string ApiUrl::neInteractionUrlStr() { return "lbbs/new_posts_action2"; }
std::string ApiUrl::pindaoNewInteractionUrlStr() { return "lbbs/new_bbs_posts"; }
std::string ApiUrl::pindaoImageUrlStr() { return "lbbs/bbs_img_posts"; }
std::string ApiUrl::hotActivityUrlStr() { return "lbbs/get_acts"; }
std::string ApiUrl::photoTopicsUrlStr() { return "lbbs/new_posts_imgs"; }
std::string ApiUrl::userPostsUrlStr() { return "lbbs/user_posts"; }
std::string ApiUrl::hotDotInHotDotUrlStr() { return "lbbs/get_hots"; }
std::string ApiUrl::addPraiseUrlStr() { return "lbbs/bbs_praise_add"; }
std::string ApiUrl::collectionAndReportPostUrlStr() { return "lbbs/bbs_act_add"; }
std::string ApiUrl::checkUserPostManagerUrlStr() { return "lbbs/get_user_acts"; }
std::string ApiUrl::recentlyVisitPostUrlStr() { return "lbbs/post_visitors"; }
std::string ApiUrl::recentlyVisitPindaoUrlStr() { return "lbbs/bbs_index_visitors"; }
std::string ApiUrl::pindaoInfoUrlStr() { return "lbbs/get_bbs_info"; }
std::string ApiUrl::myCollectionUrlStr() { return "lbbs/bbs_acts"; }
std::string ApiUrl::praiseUserListUrlStr() { return "lbbs/bbs_praise_topN"; }
std::string ApiUrl::pindaoFlagUrlStr() { return "lbbs/bbs_tag_post"; }
std::string ApiUrl::getPindaoKinds() { return "lbbs/class_api"; }
std::string ApiUrl::synchronizeChannelUrlStr() { return "pindao/user_pindaolist"; }
std::string ApiUrl::AttentionChannelUrlStr() { return "pindao/user_pindaolist2"; }
std::string ApiUrl::uploadChannelUrlStr() { return "pindao/save_user_pindaolist"; }
std::string ApiUrl::reconmmendPindaoUrlStr() { return "pindao/get_tj_tavimbo_pd"; }
std::string ApiUrl::getNewReconmmendPindaoUrlStr() { return "pindao/qnv_app_tjpd"; }
std::string ApiUrl::setChannelManagerUrlStr() { return "pindao/pd_manager_set"; }
std::string ApiUrl::delChannelManagerUrlStr() { return "pindao/pd_manager_del"; }
std::string ApiUrl::createPindaoUrlStr() { return "pindao/create_tavimbo_pd"; }
std::string ApiUrl::editPindaoUrlStr() { return "pindao/edit_tavimbo_pd"; }
std::string ApiUrl::navigationPindaoUrlStr() { return "pindao/pindao_navigation"; }
std::string ApiUrl::makeFriendUrlStr() { return "sns/make_friend_req"; }
std::string ApiUrl::delFriendUrlStr() { return "sns/del_friend"; }
std::string ApiUrl::dealMakeFriendReqUrlStr() { return "sns/rsp_mkf_req"; }
std::string ApiUrl::getFriendReqsUrlStr() { return "sns/get_mkf_reqs"; }
std::string ApiUrl::searchUsersUrlStr() { return "sns/search_users"; }
std::string ApiUrl::getMsgsUrlStr() { return "sns/get_msgs"; }
std::string ApiUrl::sendMsgUrlStr() { return "sns/send_msg"; }
std::string ApiUrl::setMyTouxiangUrl() { return "sns/save_tx_imgid"; }
std::string ApiUrl::recommendFriendUrlStr() { return "sns/recommend_friends"; }
std::string ApiUrl::userInfoVisitorUrlStr() { return "sns/get_visitors"; }
std::string ApiUrl::userInfoDVUrlStr() { return "sns/get_user_info_dv"; }
std::string ApiUrl::getMyCardUrlStr() { return "circle/query_card"; }
std::string ApiUrl::saveMyCardUrlStr() { return "circle/save_card"; }
std::string ApiUrl::sendClientSms() { return "sms/send_c_sms"; }
std::string ApiUrl::sendClientSms2() { return "sms/send_c_sms2"; }
std::string ApiUrl::getShareUrl() { return "post_wap/share_post"; }
