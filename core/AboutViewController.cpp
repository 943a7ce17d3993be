/*
 * Builds the about screen: a shell web page with a localized title that shows the build's
 * "down_url" page.
 */
#include "core/AboutViewController.h"

#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"

std::shared_ptr<AboutViewController> AboutViewController::create()
{
    return std::shared_ptr<AboutViewController>(new AboutViewController());
}

void AboutViewController::viewDidLoad()
{
    showBuildPage(YTLocalizable::localized("关于应用"), "down_url");
}
