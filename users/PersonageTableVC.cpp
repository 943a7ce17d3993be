#include "users/PersonageTableVC.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "users/UserNotifications.h"

void PersonageTableVC::scrollViewWillBeginDragging(pf::ScrollView& scrollView)
{
    lastContentOffset = static_cast<float>(scrollView.contentOffset().y);
}

void PersonageTableVC::scrollViewDidScroll(pf::ScrollView& scrollView)
{
    // Measured against where the drag began, so the deceleration after the finger lifts
    // counts too. Posted without a sender: every personal page moves its header.
    const double y = scrollView.contentOffset().y;
    const char* name = nullptr;
    if (y < lastContentOffset && y <= 10)
        name = usernotify::kPersonageDown;
    else if (y > lastContentOffset && y >= 10)
        name = usernotify::kPersonageUp;
    if (name)
        pf::NotificationCenter::defaultCenter().post(name);
}
