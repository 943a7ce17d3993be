/*
 * Sets up one channel's list request: the board address, a cache key built from the channel id,
 * and paging by "begin" at fifteen topics a page, with the location fields sent empty.
 */
#include "home/HotGeneralPindaoTableVC.h"

#include "core/ApiUrl.h"

std::shared_ptr<HotGeneralPindaoTableVC> HotGeneralPindaoTableVC::create() { return std::shared_ptr<HotGeneralPindaoTableVC>(new HotGeneralPindaoTableVC()); }

std::string HotGeneralPindaoTableVC::actionPath() const { return ApiUrl::neBbsPostUrlStr(); }

std::string HotGeneralPindaoTableVC::urlCacherStr() const { return actionPath() + "#id:" + pindaoId; }

pf::Json HotGeneralPindaoTableVC::parameters() const
{
    return {{"id", pindaoId},         {"gps_lng", ""},     {"gps_lat", ""},       {"begin", pageBegin(rowsHeld())},
            {"plen", "15"},           {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"},
            {"need_whs", "yes"}};
}
