#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reading/PostManagerView.h"

class TabPostManagerView;

class TabPostManagerViewDelegate {
public:
    virtual ~TabPostManagerViewDelegate() = default;
    virtual void tabPostManagerView(TabPostManagerView& menu, const std::string& selectedButtonTitle) = 0;
};

// The drop-down column of rows shown where the caller chooses (`viewFrame`, set before `show`).
class TabPostManagerView : public ManagerMenuView {
public:
    static std::shared_ptr<TabPostManagerView> initWithButtonTitles(
        std::vector<ManagerMenuEntry> titles, const std::weak_ptr<TabPostManagerViewDelegate>& delegate);

    std::vector<ManagerMenuEntry> titles;
    std::weak_ptr<TabPostManagerViewDelegate> delegate;
    // Starts as (0, 0, 150, 44 x entries).
    pf::Rect viewFrame;

protected:
    TabPostManagerView() = default;
    pf::Rect containerFrame() const override { return viewFrame; }
    bool report(const std::string& title) override;
};
