/*
 * Builds a channel from one server dictionary, trying each field's possible key names in a fixed
 * order, since replies describing channels name the same field differently.
 */
#include "core/Pindao.h"

#include "core/RecordText.h"

std::shared_ptr<Pindao> Pindao::getPindaoByJson(const pf::Json& json)
{
    using namespace pf::json;
    auto p = std::make_shared<Pindao>();
    // `id` wins whenever the reply has the key, null too: the kind id stands in only for a
    // reply that carries no `id` at all.
    if (has(json, "id"))
        p->pindaoId = describe(json, "id");
    else
        p->pindaoId = describe(json, "kind_id");
    p->uid = describe(json, "uid");
    // The first key present decides the name, in the order kind, title, bbs_kind; a later key is
    // not read even when the earlier one holds nothing usable.
    if (has(json, "kind"))
        p->name = RecordText::value(json, "kind");
    else if (has(json, "title"))
        p->name = RecordText::value(json, "title");
    else
        p->name = RecordText::value(json, "bbs_kind");
    p->imageId = RecordText::integerText(json, "img_id");
    p->desc = RecordText::value(json, "desc");
    p->gps_lat = static_cast<double>(floatValue(json, "gps_lat"));
    p->gps_lng = static_cast<double>(floatValue(json, "gps_lng"));
    p->addr = RecordText::value(json, "addr");
    p->tips = RecordText::value(json, "tips");
    p->userNum = RecordText::integerText(json, "user_num");
    p->createTime = RecordText::friendlyTime(json, "create_time");
    p->distance = describe(json, "distance");
    p->todayPostNum = RecordText::integerText(json, "cur_post_num");
    // The raw posting-rule bits stay a number here; PindaoSetting::pindaoSettingTitleByValue turns
    // them into titles.
    p->statusValue = intValue(json, "k_status");
    p->kindId = RecordText::integerText(json, "class_id");
    p->kindName = RecordText::value(json, "class_name");
    p->postNum = RecordText::integerText(json, "post_num");
    p->replyNum = RecordText::integerText(json, "reply_num");
    return p;
}
