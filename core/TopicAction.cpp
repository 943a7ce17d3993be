/*
 * Holds what the topic actions share. send hands the parameters to NetRequest and turns either its
 * reply or its failure into a single TopicActionCompleted call. refuseWhenLoggedOut answers at
 * once, without sending anything, when VelmoUtil::isLogined is false.
 */
#include "core/TopicAction.h"

#include "core/NetRequest.h"
#include "core/RecordText.h"
#include "core/VelmoUtil.h"
#include "core/YTLocalizable.h"

namespace TopicAction {

void send(const std::string& action, const pf::Json& parameters, const std::string& successKey,
          const std::string& failureText, TopicActionCompleted completed)
{
    NetRequest::urlStr(
        action, parameters,
        [successKey, completed](const pf::HttpResult&, const pf::Json& reply) {
            // A missing completion is allowed. Success is true when the successKey field's integer
            // value is not 0, and the message is the server's "msg" or an empty text.
            if (completed)
                completed(pf::json::intValue(reply, successKey) != 0, RecordText::value(reply, "msg").value_or(""),
                          std::nullopt);
        },
        [failureText, completed](const pf::HttpResult&, const NetError& error) {
            if (completed)
                completed(false, failureText, TopicActionError{"NetRequest", error.code, error.message});
        });
}

bool refuseWhenLoggedOut(const std::string& message, const TopicActionCompleted& completed)
{
    if (VelmoUtil::isLogined())
        return false;
    if (completed)
        completed(false, message,
                  TopicActionError{YTLocalizable::localized("您还未登录"), kNotLoggedInCode, {}});
    return true;
}

}  // namespace TopicAction
