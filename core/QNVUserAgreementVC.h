#pragma once

#include "core/ShellWebViewController.h"

// The user agreement page of the build ("userPrivacy_url").
class QNVUserAgreementVC : public ShellWebViewController {
public:
    static std::shared_ptr<QNVUserAgreementVC> create();
    void viewDidLoad() override;

protected:
    QNVUserAgreementVC() = default;
};
