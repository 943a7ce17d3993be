/*
 * Shows a text-only toast on the delegate's navigation view, which hides itself after kShowSeconds
 * and is then taken off the view.
 */
#include "core/Praise.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

void Praise::hudShowTextOnly(const std::string& text, const std::shared_ptr<pf::ViewController>& delegate)
{
    if (!delegate)
        return;
    // A controller outside a navigation stack gets no toast.
    auto navigation = delegate->navigationController();
    if (!navigation)
        return;
    auto hud = pf::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    hud->setMode(pf::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->margin = kMargin;
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, kShowSeconds);
}
