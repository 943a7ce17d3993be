/*
 * Sets up the newest-interaction list request: the interaction address, a cache key keyed by app
 * kind, and fifteen topics a page from the last thirty days, with location left empty and pictures
 * asked for.
 */
#include "home/HotNewInteractionTableVC.h"

#include "core/ApiUrl.h"

std::shared_ptr<HotNewInteractionTableVC> HotNewInteractionTableVC::create() { return std::shared_ptr<HotNewInteractionTableVC>(new HotNewInteractionTableVC()); }

std::string HotNewInteractionTableVC::actionPath() const { return ApiUrl::neInteractionUrlStr(); }

std::string HotNewInteractionTableVC::urlCacherStr() const { return actionPath() + "#app_kind:" + appKind(); }

pf::Json HotNewInteractionTableVC::parameters() const
{
    return {{"app_kind", appKind()}, {"day", "30"},      {"gps_lng", ""},       {"gps_lat", ""},
            {"begin", pageBegin(rowsHeld())}, {"plen", "15"}, {"need_flag", "true"}, {"need_img", "true"},
            {"need_imgs", "yes"}, {"need_whs", "yes"}};
}
