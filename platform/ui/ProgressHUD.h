#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class ActivityIndicatorView;
class Label;
class ProgressView;

enum class ProgressHUDMode { Indeterminate, DeterminateHorizontalBar, CustomView, Text };

// The progress and toast overlay: a dark rounded panel in the middle of a view (or the
// window) with a spinner, a progress bar or just text. It fades in and out (0.3 s) and can
// hide itself after a delay on the run loop's clock; with `removeFromSuperViewOnHide` it
// leaves the tree once hidden. While up it covers its view, which takes no touches.
class ProgressHUD : public View {
public:
    static constexpr double kFadeDuration = 0.3;

    // A new overlay over `view`, shown at once.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the top overlay on `view`; false when there is none.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    // Made for `view` but not yet added nor shown.
    static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<View>& view);

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(const std::string& text);
    double progress() const { return progress_; }
    void setProgress(double progress);
    // Space between the panel's edge and what it holds.
    double margin = 20;
    double yOffset = 0;
    double xOffset = 0;
    bool removeFromSuperViewOnHide = false;
    bool dimBackground = false;
    void setCustomView(const std::shared_ptr<View>& view);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }
    // Runs once the overlay has hidden.
    std::function<void()> completionBlock;

    // The texts shown in an overlay since the last clear, oldest first, the latest 256 of them
    // (tests read toasts that have already gone).
    static const std::vector<std::string>& shownTexts();
    static void clearShownTexts();

    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    ProgressHUD();

private:
    void rebuild();
    void done();
    Rect panelRect() const;

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::string labelText_, detailsText_;
    double progress_ = 0;
    bool showing_ = false;
    std::shared_ptr<Label> label_, details_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<ProgressView> bar_;
    std::shared_ptr<View> custom_;
    std::shared_ptr<Timer> hideTimer_;
    std::uint64_t generation_ = 0;
    Size contentSize_;
};

}  // namespace pf
