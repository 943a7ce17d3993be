/*
 * Sends likes and like-status queries through TopicAction. Each kind-id form builds the parameter
 * map and passes it to its parameter form. A like also carries the device's place and position
 * from the shared QNAppSetting.
 */
#include "core/QNPraise.h"

#include "core/ApiUrl.h"
#include "core/QNAppSetting.h"
#include "core/YTLocalizable.h"

void QNPraise::praiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
                                const std::string& praisedUid, int praiseKind, TopicActionCompleted completed)
{
    const auto& setting = QNAppSetting::standardSetting();
    // Before any position is set, both coordinates are 0 and go out as "0.000000", and the address
    // is empty.
    praiseWithParameters({{"support_id", kindId},
                          {"be_praised_uid", getPraiseUid},
                          {"praise_uid", praisedUid},
                          {"praise_kind", std::to_string(praiseKind)},
                          {"addr", setting.address()},
                          {"gps_lng", setting.longitudeStr()},
                          {"gps_lat", setting.latitudeStr()}},
                         std::move(completed));
}

// Success is read from "ret". No failure text is passed, unlike the favourite, report and status
// requests.
void QNPraise::praiseWithParameters(const pf::Json& parameters, TopicActionCompleted completed)
{
    // A like needs no log-in: the device's own user likes.
    TopicAction::send(ApiUrl::addPraiseUrlStr(), parameters, "ret", "", std::move(completed));
}

void QNPraise::isPraiseWithKindId(const std::string& kindId, const std::string& praisedUid, int praiseKind,
                                  TopicActionCompleted completed)
{
    isPraiseWithParameters({{"post_id", kindId}, {"uid", praisedUid}, {"act_kind", std::to_string(praiseKind)}},
                           std::move(completed));
}

void QNPraise::isPraiseWithParameters(const pf::Json& parameters, TopicActionCompleted completed)
{
    // The answer comes from "isSupport" rather than "ret".
    TopicAction::send(ApiUrl::checkUserPostManagerUrlStr(), parameters, "isSupport",
                      YTLocalizable::localized("查询失败！"), std::move(completed));
}
