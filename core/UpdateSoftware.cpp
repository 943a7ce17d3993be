/*
 * Shows the new-version alert once, until a process reset. start subscribes the view to the news
 * and version notifications, but only when the bundle's app_isUpdate is true. updateAppVer
 * compares the notification's app_ver with the bundle's own and shows the alert. A tap on the
 * first button tells the delegate, if it still exists. The shown flag is process-wide.
 */
#include "core/UpdateSoftware.h"
#include "platform/foundation/ProcessState.h"

#include "core/CoreNotifications.h"
#include "core/NotifyCenter.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"

namespace {

bool& shownFlag()
{
    // The flag is a function-local static, so the reset hook is registered once, on first use. The
    // reset clears the flag, so a reset process can show the alert again.
    static bool shown = false;
    static const bool resets = [] {
        pf::ProcessState::onReset("UpdateSoftware.shown", [] { shown = false; });
        return true;
    }();
    (void)resets;
    return shown;
}

}  // namespace

std::shared_ptr<UpdateSoftware> UpdateSoftware::create(const pf::Rect& frame)
{
    return std::shared_ptr<UpdateSoftware>(new UpdateSoftware(frame));
}

bool UpdateSoftware::wasShown() { return shownFlag(); }

void UpdateSoftware::start()
{
    const pf::Json* offer = pf::Bundle::main().object("app_isUpdate");
    if (!offer || !pf::json::boolValue(*offer))
        return;
    auto self = std::static_pointer_cast<UpdateSoftware>(shared());
    auto& center = pf::NotificationCenter::defaultCenter();
    for (const std::string& name : {std::string(notify::kUserNews), std::string(notify::kUpdateAppVersion)})
        center.observe<UpdateSoftware>(self, name, nullptr,
                                       [](UpdateSoftware& me, const pf::Notification& n) { me.updateAppVer(n); });
}

void UpdateSoftware::updateAppVer(const pf::Notification& notification)
{
    if (shownFlag())
        return;
    std::int64_t serverVersion = pf::json::intValue(notification.userInfo, "app_ver");
    const pf::Json* own = pf::Bundle::main().object("app_ver");
    std::int64_t buildVersion = own ? pf::json::intValue(*own) : 0;
    // A missing build version counts as 0, so any positive server version offers the update; equal
    // versions do not.
    if (buildVersion >= serverVersion)
        return;
    auto alert = pf::AlertView::create(YTLocalizable::localized("检测到有更新版本"), "",
                                       std::dynamic_pointer_cast<pf::AlertViewDelegate>(shared()), "",
                                       {YTLocalizable::localized("立即更新"), YTLocalizable::localized("暂时忽略")});
    alert->show();
    shownFlag() = true;
}

void UpdateSoftware::clickedButtonAtIndex(pf::AlertView& alert, int index)
{
    if (index != 0)
        return;
    if (auto d = delegate.lock())
        d->updateSoftwareDidClickedUpdateBtn();
}
