#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reading/ManagerMenuView.h"

class PostManagerView;

class PostManagerViewDelegate {
public:
    virtual ~PostManagerViewDelegate() = default;
    virtual void postManagerView(PostManagerView& menu, const std::string& selectedButtonTitle) {}
};

// One row of a drop-down column: its title and the name of its icon ("%@.png", "%@_h.png").
struct ManagerMenuEntry {
    std::string title;
    std::string image;
};

// A drop-down column of rows (icon and title) that slides down under the navigation bar at the
// right edge of the screen.
class PostManagerView : public ManagerMenuView {
public:
    static constexpr double kRowWidth = 150;
    static constexpr double kRowHeight = 44;
    static constexpr double kTopY = 64;

    static std::shared_ptr<PostManagerView> initWithButtonTitles(std::vector<ManagerMenuEntry> titles,
                                                                 const std::weak_ptr<PostManagerViewDelegate>& delegate);

    std::vector<ManagerMenuEntry> titles;
    std::weak_ptr<PostManagerViewDelegate> delegate;

    // A column panel `width` wide with one 150 x 44 row an entry; a tap on a row calls
    // `chose` with its title. The tab column menu is built the same way.
    static std::shared_ptr<pf::View> columnPanel(const std::vector<ManagerMenuEntry>& entries, double width,
                                                 const std::function<void(const std::string& title)>& chose);

protected:
    PostManagerView() = default;
    // Keeps the entries and the delegate and builds the column (subclasses' makers call it).
    void setUp(std::vector<ManagerMenuEntry> entries, const std::weak_ptr<PostManagerViewDelegate>& receiver);

    pf::Rect containerFrame() const override;
    bool report(const std::string& title) override;
};
