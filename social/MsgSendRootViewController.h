#pragma once

#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"

// The compose screen's own navigation controller: openers set the recipient (`uid`, `name`)
// and an optional prefilled `msg`, and present it as it is (it is already a navigation
// controller); its first screen, MsgSendViewController, gets the three when it loads.
class MsgSendRootViewController : public pf::NavigationController {
public:
    static std::shared_ptr<MsgSendRootViewController> create();

    std::string uid;
    std::string name;
    std::string msg;

    void loadView() override;
    void viewDidLoad() override;

protected:
    MsgSendRootViewController() = default;
};
