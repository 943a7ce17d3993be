#pragma once

#include "web/QNVSuperCSWebVC.h"

// The plain-link web screen: the portal web screen without the screenshot comment, which
// always shows its navigation bar (the portal tab may have hidden it).
class QNSuperCSTabJumpVC : public QNVSuperCSWebVC {
public:
    static std::shared_ptr<QNSuperCSTabJumpVC> create(const std::string& urlStr);

    std::vector<ManagerMenuEntry> menuStr() const override;
    void viewWillAppear(bool animated) override;

protected:
    QNSuperCSTabJumpVC() = default;
};
