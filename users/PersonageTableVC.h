#pragma once

#include <memory>
#include <string>

#include "core/QNVRefreshTableVC.h"

// The base of a personal page's tabs: it tells the page when its list is scrolled up (the
// header slides away) or back to its top (the header returns).
class PersonageTableVC : public QNVRefreshTableVC {
public:
    std::string userId;
    float lastContentOffset = 0;

    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

protected:
    PersonageTableVC() = default;
};
