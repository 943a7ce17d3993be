/*
 * Shows the build's agreement page through the shell web screen.
 */
#include "core/QNVUserAgreementVC.h"

#include "core/YTLocalizable.h"
#include "platform/foundation/Bundle.h"

std::shared_ptr<QNVUserAgreementVC> QNVUserAgreementVC::create()
{
    return std::shared_ptr<QNVUserAgreementVC>(new QNVUserAgreementVC());
}

void QNVUserAgreementVC::viewDidLoad()
{
    // A missing app name leaves the title as the localized agreement text alone.
    showBuildPage(pf::Bundle::main().string("app_name").value_or("") + YTLocalizable::localized("用户协议"), "userPrivacy_url");
}
