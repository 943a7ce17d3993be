/*
 * The plain-link web screen: its own two-entry menu, and a navigation bar shown on every
 * appearance.
 */
#include "web/QNSuperCSTabJumpVC.h"

#include "core/YTLocalizable.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QNSuperCSTabJumpVC> QNSuperCSTabJumpVC::create(const std::string& urlStr)
{
    std::shared_ptr<QNSuperCSTabJumpVC> screen(new QNSuperCSTabJumpVC());
    screen->urlStr = urlStr;
    return screen;
}

std::vector<ManagerMenuEntry> QNSuperCSTabJumpVC::menuStr() const
{
    // Screenshot share and copy address, each with an empty second field.
    return {{YTLocalizable::localized("截图分享"), ""}, {YTLocalizable::localized("复制网址"), ""}};
}

void QNSuperCSTabJumpVC::viewWillAppear(bool animated)
{
    QNVSuperCSWebVC::viewWillAppear(animated);
    // Runs after the base class, so the bar shows whatever that step set; no animation.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}
