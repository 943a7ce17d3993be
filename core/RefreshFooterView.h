#pragma once

#include <memory>

#include "core/RefreshBaseView.h"

// The band below a list's content (or below the visible area when the content is shorter):
// pulled up past the end by more than 64 points and let go, it loads the next page.
class RefreshFooterView : public RefreshBaseView {
public:
    // A new footer, idle.
    static std::shared_ptr<RefreshFooterView> footer();

    void setScrollView(const std::shared_ptr<pf::ScrollView>& scrollView) override;
    void setFrame(const pf::Rect& frame) override;
    // Rows or items the list held when the last load started.
    int lastRefreshCount = 0;

protected:
    RefreshFooterView() = default;
    bool setState(int state) override;
    double validY() const override;
    int viewType() const override { return 1; }
    void placeInScrollView() override;

private:
    // The height of the content that does not fit the visible area (negative when it fits).
    double contentBreakView() const;
};
