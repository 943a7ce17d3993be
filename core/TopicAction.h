#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// Why a topic action did not go through: the request layer's failure (domain "NetRequest" and
// its code), or the log-in test (domain "您还未登录", localised, code 10001).
struct TopicActionError {
    std::string domain;
    int code = 0;
    std::string message;
};

// The one answer of a like, favourite, report or liked-state query: whether it went through,
// the server's message (or the action's own text) and, on a failure, why.
using TopicActionCompleted =
    std::function<void(bool success, const std::string& message, const std::optional<TopicActionError>& error)>;

// What the like, favourite and report requests share.
namespace TopicAction {

constexpr int kNotLoggedInCode = 10001;

// Sends `parameters` to `action`; answers (the integer value of `successKey` is not 0, "msg",
// none) on a reply, and (NO, `failureText`, the error) when the request fails.
void send(const std::string& action, const pf::Json& parameters, const std::string& successKey,
          const std::string& failureText, TopicActionCompleted completed);

// When nobody is logged in, answers (NO, `message`, the log-in error) and gives true: the
// caller sends nothing.
bool refuseWhenLoggedOut(const std::string& message, const TopicActionCompleted& completed);

}  // namespace TopicAction
