/*
 * Makes the root, about and language-selection screens buildable by name through Screens; each
 * factory ignores its arguments and returns a newly created controller.
 */
#include "core/CoreScreens.h"

#include "core/AboutViewController.h"
#include "core/QNSelectLanguageTableVC.h"
#include "core/RootViewController.h"
#include "core/Screens.h"

void installCoreScreens()
{
    Screens::add("RootViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return RootViewController::create();
    });
    Screens::add("AboutViewController", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return AboutViewController::create();
    });
    Screens::add("QNSelectLanguageTableVC", [](const ScreenArgs&) -> std::shared_ptr<pf::ViewController> {
        return QNSelectLanguageTableVC::create();
    });
}
