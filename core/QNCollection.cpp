/*
 * Adds a topic or reply to the user's favourites through TopicAction, after checking that the user
 * is logged in. The kind-id form only builds the parameter map for the parameter form.
 */
#include "core/QNCollection.h"

#include "core/ApiUrl.h"
#include "core/YTLocalizable.h"

void QNCollection::collectionWithKindId(const std::string& kindId, const std::string& getCollectionUid,
                                        const std::string& collectionUid, int collectionKind,
                                        TopicActionCompleted completed)
{
    // "op" 0 with an empty reason marks a favourite. A report sends the same keys to the same
    // address with "op" 1 and its reason.
    collectionWithParameters({{"post_id", kindId},
                              {"owner_uid", getCollectionUid},
                              {"uid", collectionUid},
                              {"op", "0"},
                              {"reason", ""},
                              {"act_kind", std::to_string(collectionKind)}},
                             std::move(completed));
}

void QNCollection::collectionWithParameters(const pf::Json& parameters, TopicActionCompleted completed)
{
    // When logged out, the log-in message goes to TopicAction and no request is sent.
    if (TopicAction::refuseWhenLoggedOut(YTLocalizable::localized("请登录后再收藏！"), completed))
        return;
    // Success is read from the reply's "ret" key.
    TopicAction::send(ApiUrl::collectionAndReportPostUrlStr(), parameters, "ret",
                      YTLocalizable::localized("收藏失败！"), std::move(completed));
}
