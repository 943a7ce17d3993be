#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

// The screen that writes a private message outside any chat: `intoSendView` opens the compose
// screen for the recipient `uid` (named `name`) with `msg` already in its text area.
class FindPwdViewController : public pf::ViewController {
public:
    static std::shared_ptr<FindPwdViewController> create();

    std::string uid;
    std::string name;
    std::string msg;

    // Presents the compose screen modally, animated, from this screen's navigation controller.
    void intoSendView();

protected:
    FindPwdViewController() = default;
};
