#pragma once

#include <memory>

#include "core/RefreshBaseView.h"

// The band above a list's content: pulled down by more than 64 points and let go, it reloads.
class RefreshHeaderView : public RefreshBaseView {
public:
    // A new header, idle.
    static std::shared_ptr<RefreshHeaderView> header();

    void setScrollView(const std::shared_ptr<pf::ScrollView>& scrollView) override;

protected:
    RefreshHeaderView() = default;
    bool setState(int state) override;
    double validY() const override { return scrollViewInitInset_.top; }
    int viewType() const override { return -1; }
};
