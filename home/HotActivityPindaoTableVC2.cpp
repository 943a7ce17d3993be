/*
 * Supplies the activities page's request: the hot-activity address, a cache key that adds the app
 * kind, and paging parameters of fifteen topics a page, with pictures and their sizes asked for.
 */
#include "home/HotActivityPindaoTableVC2.h"

#include "core/ApiUrl.h"

std::shared_ptr<HotActivityPindaoTableVC2> HotActivityPindaoTableVC2::create() { return std::shared_ptr<HotActivityPindaoTableVC2>(new HotActivityPindaoTableVC2()); }

std::string HotActivityPindaoTableVC2::actionPath() const { return ApiUrl::hotActivityUrlStr(); }

std::string HotActivityPindaoTableVC2::urlCacherStr() const { return actionPath() + "#ulm_kind:" + appKind(); }

pf::Json HotActivityPindaoTableVC2::parameters() const
{
    return {{"ulm_kind", appKind()}, {"index", pageBegin(rowsHeld())}, {"size", "15"},
            {"need_img", "yes"},     {"need_imgs", "yes"},              {"need_whs", "yes"}};
}
