/*
 * Keeps one process-wide badge number that never goes below zero. Each change is recorded, passed
 * to the application object and then to the change handler if one is set; a process reset clears
 * the record, the number and the handler.
 */
#include "platform/services/AppBadge.h"
#include "platform/foundation/ProcessState.h"

#include "platform/ui/Application.h"

namespace pf {

AppBadge& AppBadge::shared()
{
    static AppBadge badge;
    static const bool resets = [] {
        pf::ProcessState::onReset("AppBadge", [] { badge.reset(); });
        return true;
    }();
    (void)resets;
    return badge;
}

void AppBadge::setNumber(int number)
{
    // A negative count becomes 0, so setNumber(-3) records, shows and reports 0.
    number_ = number < 0 ? 0 : number;
    recorder_.record({{"call", "badge"}, {"number", number_}});
    // The application object answers screens that ask for the badge.
    Application::sharedApplication().setApplicationIconBadgeNumber(number_);
    if (onChange_)
        onChange_(number_);
}

void AppBadge::reset()
{
    recorder_.clear();
    number_ = 0;
    onChange_ = nullptr;
}

}  // namespace pf
