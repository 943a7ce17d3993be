#pragma once

#include "core/ShellWebViewController.h"

// About the application: the download page of the build ("down_url").
class AboutViewController : public ShellWebViewController {
public:
    static std::shared_ptr<AboutViewController> create();
    void viewDidLoad() override;

protected:
    AboutViewController() = default;
};
