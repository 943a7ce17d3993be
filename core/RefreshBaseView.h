#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace pf {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace pf

// A 64-point band attached to a table or collection view that turns a pull past its edge into
// a load: it watches the scroll view's offset, runs the pull / refresh state machine, shows a
// status line, an arrow and a spinner, and calls its owner back. The header and the footer
// differ only in where they sit and which way they measure the pull.
class RefreshBaseView : public pf::View {
public:
    enum State { Pulling = 1, Normal = 2, Refreshing = 3, WillRefreshing = 4 };
    static constexpr double kHeight = 64;
    // How long an end text ("没有更多", "加载失败,请检查网络") stays before the band ends.
    static constexpr double kEndStateSeconds = 1.0;
    static constexpr double kAnimationSeconds = 0.25;

    using BeginRefreshingBlock = std::function<void(RefreshBaseView& view)>;
    using RefreshStateChangeBlock = std::function<void(RefreshBaseView& view, int state)>;
    using EndStateChangeBlock = std::function<void(RefreshBaseView& view)>;

    ~RefreshBaseView() override;

    // Attaches the band to `scrollView` (none: detaches it): stops watching the old one, watches
    // the new one and becomes its subview.
    virtual void setScrollView(const std::shared_ptr<pf::ScrollView>& scrollView);
    std::shared_ptr<pf::ScrollView> scrollView() const { return scrollView_.lock(); }

    void setBeginRefreshingBlock(BeginRefreshingBlock block) { beginRefreshingBlock_ = std::move(block); }
    void setRefreshStateChangeBlock(RefreshStateChangeBlock block) { refreshStateChangeBlock_ = std::move(block); }
    void setEndStateChangeBlock(EndStateChangeBlock block) { endStateChangeBlock_ = std::move(block); }

    // Starts refreshing now when the band is in a window, else at its first layout.
    void beginRefreshing();
    // Back to idle on the main queue (the footer 0.3 s later, the header at the next turn).
    void endRefreshing();
    // End texts shown for a second before the band ends.
    void noHaveMoreData();
    void loadingDataFail();
    // Stops watching the scroll view; safe to call more than once.
    virtual void free();

    // Rows of every section of a table, items of every section of a collection view, else 0.
    int totalDataCountInScrollView() const;

    int state() const { return state_; }
    bool isRefreshing() const { return state_ == Refreshing; }
    std::shared_ptr<pf::Label> statusLabel() const { return statusLabel_.lock(); }
    std::shared_ptr<pf::ImageView> arrowImage() const { return arrowImage_.lock(); }
    std::shared_ptr<pf::ActivityIndicatorView> activityView() const { return activityView_.lock(); }

    // The band is always 64 points high.
    void setFrame(const pf::Rect& frame) override;
    void setBounds(const pf::Rect& bounds) override;
    void layoutSubviews() override;
    void willMoveToSuperview(pf::View* newSuperview) override;

protected:
    RefreshBaseView();
    // Builds the status line, the arrow and the spinner (create() calls it once).
    void setUp();

    // Moves to `state`; the header and footer run this first, then their own part when it
    // answers true (the state really changed).
    virtual bool setState(int state);
    // The offset past which a pull counts, and the sign that turns the content offset into
    // the pull's length (-1 down, 1 up).
    virtual double validY() const { return 0; }
    virtual int viewType() const { return -1; }
    // The scroll view moved.
    virtual void scrollViewContentOffsetDidChange(pf::ScrollView& scrollView);
    // Called at the first layout and whenever the footer's place may have changed.
    virtual void placeInScrollView() {}
    // Watches one more property of the attached scroll view until free().
    void keepObserver(pf::ScrollView::ObserverId id) { observers_.push_back(id); }
    // Rotates the arrow by half a turn, or back.
    void rotateArrow(bool down);
    void setStatusText(const std::string& text);

    pf::EdgeInsets scrollViewInitInset_;
    bool hasInitInset_ = false;
    int state_ = 0;

private:
    void showEndText(const std::string& text);

    std::weak_ptr<pf::ScrollView> scrollView_;
    std::weak_ptr<pf::ScrollView> observed_;
    std::vector<pf::ScrollView::ObserverId> observers_;
    std::weak_ptr<pf::Label> statusLabel_;
    std::weak_ptr<pf::ImageView> arrowImage_;
    std::weak_ptr<pf::ActivityIndicatorView> activityView_;
    BeginRefreshingBlock beginRefreshingBlock_;
    RefreshStateChangeBlock refreshStateChangeBlock_;
    EndStateChangeBlock endStateChangeBlock_;
};
