#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ProgressView.h"

namespace pf {
class Timer;
}

// The page-load bar of the web screens and the portal tab. It shows no real progress: while a
// page loads it creeps forward (a step of velocity × 0.01 every 0.1 s), and when loading stops
// it runs to the end and hides. Every step runs on the run loop's clock.
class QNWebProgressView : public pf::ProgressView {
public:
    static std::shared_ptr<QNWebProgressView> create(const pf::Rect& frame = {});

    void startProgress() { startProgressWithVelocity(1); }
    void startProgressWithVelocity(int velocity);
    void endProgress() { endProgressWithVelocity(10); }
    void endProgressWithVelocity(int velocity);

    // Set once the end of loading has been signalled; a start clears it.
    bool isClose() const { return isClose_; }
    void setIsClose(bool isClose) { isClose_ = isClose; }

protected:
    explicit QNWebProgressView(const pf::Rect& frame) : pf::ProgressView(frame) {}

private:
    void keep(std::shared_ptr<pf::Timer> loop);

    bool isClose_ = false;
    // Several start loops may run at once (a page starting several loads); each stops itself.
    std::vector<std::shared_ptr<pf::Timer>> loops_;
};
