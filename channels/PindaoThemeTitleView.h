#pragma once

#include <memory>
#include <vector>

#include "reading/PostManagerView.h"

// The sort menu of a channel's home page: the drop-down column of the topic menus, shown in
// the middle under the navigation bar instead of at its right edge.
class PindaoThemeTitleView : public PostManagerView {
public:
    static std::shared_ptr<PindaoThemeTitleView> initWithButtonTitles(std::vector<ManagerMenuEntry> titles,
                                                                      const std::weak_ptr<PostManagerViewDelegate>& delegate);

    // Shows the column as the drop-down does, then centres its container.
    void show();

protected:
    PindaoThemeTitleView() = default;
};
