/*
 * Requests the picture list ten topics at a time by a running offset, sets that offset back to 0
 * on a pull-down, and keeps only objects whose parsed image list is not empty.
 */
#include "home/HotPhotoPindaoTableVC.h"

#include "core/ApiUrl.h"

std::shared_ptr<HotPhotoPindaoTableVC> HotPhotoPindaoTableVC::create() { return std::shared_ptr<HotPhotoPindaoTableVC>(new HotPhotoPindaoTableVC()); }

std::string HotPhotoPindaoTableVC::actionPath() const { return ApiUrl::photoTopicsUrlStr(); }

std::string HotPhotoPindaoTableVC::urlCacherStr() const { return actionPath() + "#app_kind:" + appKind(); }

pf::Json HotPhotoPindaoTableVC::parameters() const
{
    // "begin" is beginCount rather than the held row count, because rows without pictures are
    // dropped: after two good replies it is 20, even when fewer rows show.
    return {{"app_kind", appKind()},      {"day", "30"},       {"flag", ""},           {"gps_lng", ""},
            {"gps_lat", ""},              {"begin", std::to_string(beginCount)}, {"plen", "10"},
            {"need_flag", "true"},        {"need_img", "yes"}, {"need_imgs", "yes"},   {"need_whs", "yes"}};
}

void HotPhotoPindaoTableVC::requestPost(RefreshBaseView& view)
{
    // The reset happens before the base request is sent.
    if (isPullDownRefreshing)
        beginCount = 0;
    HomeTopicListVC::requestPost(view);
}

std::shared_ptr<Post> HotPhotoPindaoTableVC::topicFromItem(const pf::Json& item) const
{
    // Read marks are not shown here; a topic without a picture worth showing is left out.
    if (!item.is_object())
        return nullptr;
    auto post = Post::getPostByJson(item, pictureWidth());
    return post->imageList && !post->imageList->empty() ? post : nullptr;
}
