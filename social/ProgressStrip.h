#pragma once

#include <memory>

namespace pf {
class ProgressView;
class View;
class Timer;
}  // namespace pf

// The thin progress strip of the contacts page, the request list and people nearby: a slow
// fill while a load is under way (+0.001 every 0.01 s), a quick fill when it ends (+0.1 every
// 0.01 s) after which it hides. One timer at a time, on the run loop's clock.
class ProgressStrip {
public:
    static constexpr double kTick = 0.01;
    static constexpr double kSlowStep = 0.001;
    static constexpr double kFastStep = 0.1;

    explicit ProgressStrip(std::shared_ptr<pf::ProgressView> view);
    // A hidden strip 2 points high across the top of `host`, in the theme colour.
    static std::unique_ptr<ProgressStrip> install(pf::View& host);
    ~ProgressStrip();
    ProgressStrip(const ProgressStrip&) = delete;
    ProgressStrip& operator=(const ProgressStrip&) = delete;

    const std::shared_ptr<pf::ProgressView>& view() const { return view_; }
    // dialogShow: clear track, alpha 0.6, progress 0, shown; the slow fill.
    void start();
    // dialogDismiss: the quick fill, then hidden.
    void end();
    bool isRunning() const;

private:
    void stopTimer();
    void tick(double step, bool hideAtEnd);

    std::shared_ptr<pf::ProgressView> view_;
    std::shared_ptr<pf::Timer> timer_;
};
