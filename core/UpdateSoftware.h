#pragma once

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"

class UpdateSoftwareDelegate {
public:
    virtual ~UpdateSoftwareDelegate() = default;
    virtual void updateSoftwareDidClickedUpdateBtn() {}
};

// The new-version alert: an invisible view that listens to the news poll and, once per
// process, offers the update when the server names a newer version than this build's.
class UpdateSoftware : public pf::View, public pf::AlertViewDelegate {
public:
    static std::shared_ptr<UpdateSoftware> create(const pf::Rect& frame = {});

    std::weak_ptr<UpdateSoftwareDelegate> delegate;

    // Starts listening, when the build offers the alert at all ("app_isUpdate"). The
    // observations belong to this view: they end when it is released.
    void start();
    void updateAppVer(const pf::Notification& notification);

    // pf::AlertViewDelegate
    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

    // Whether the alert was shown in this process.
    static bool wasShown();

protected:
    explicit UpdateSoftware(const pf::Rect& frame) : pf::View(frame) {}
};
