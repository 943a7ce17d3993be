#pragma once

#include <memory>
#include <string>

#include "platform/ui/AlertView.h"

namespace pf {
class ViewController;
}

// The report dialog: asks for a reason in an alert and reports the topic with it, showing the
// answer as a toast on the screen that started it. That screen keeps the object (its `report`)
// while the alert is open; the alert itself only points at it weakly.
class ReportPost : public pf::AlertViewDelegate, public std::enable_shared_from_this<ReportPost> {
public:
    static std::shared_ptr<ReportPost> initWithWithPostId(const std::string& postId, const std::string& postUid,
                                                          const std::string& actKind,
                                                          const std::shared_ptr<pf::ViewController>& delegate);

    std::weak_ptr<pf::ViewController> delegate;
    std::string postId;
    std::string postUid;
    // Kept as given; reports always go out as topic reports.
    std::string actKind;

    void startReport();
    // Opens the reason alert, or asks for a log-in with a toast when nobody is logged in.
    void reportPostWithPostId(const std::string& postId, const std::string& postUid, const std::string& actKind,
                              const std::shared_ptr<pf::ViewController>& delegate);

    void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

private:
    ReportPost() = default;
};
