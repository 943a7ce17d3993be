/*
 * Reports a topic or reply through TopicAction, after checking that the user is logged in. The
 * kind-id form builds the parameter map for the parameter form.
 */
#include "core/QNReport.h"

#include "core/ApiUrl.h"
#include "core/YTLocalizable.h"

void QNReport::reportWithKindId(const std::string& kindId, const std::string& getReportUid,
                                const std::string& reportUid, int reportKind, const std::string& reason,
                                TopicActionCompleted completed)
{
    // Same address and keys as a favourite, but "op" 1 marks a report and "reason" carries the
    // user's text.
    reportWithParameters({{"post_id", kindId},
                          {"owner_uid", getReportUid},
                          {"uid", reportUid},
                          {"op", "1"},
                          {"reason", reason},
                          {"act_kind", std::to_string(reportKind)}},
                         std::move(completed));
}

void QNReport::reportWithParameters(const pf::Json& parameters, TopicActionCompleted completed)
{
    // When logged out, the log-in message goes to TopicAction and no request is sent.
    if (TopicAction::refuseWhenLoggedOut(YTLocalizable::localized("请登录后再举报！"), completed))
        return;
    // Success is read from "ret"; the localized report-failure text goes along.
    TopicAction::send(ApiUrl::collectionAndReportPostUrlStr(), parameters, "ret",
                      YTLocalizable::localized("举报失败！"), std::move(completed));
}
