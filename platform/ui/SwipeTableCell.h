#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class Button;
class PanGestureRecognizer;
class SwipeTableCell;

// Receives taps on the buttons a swipe revealed.
class SwipeTableCellDelegate {
public:
    virtual ~SwipeTableCellDelegate() = default;
    virtual void buttonTouchedOnCell(SwipeTableCell& cell, const IndexPath& indexPath, int buttonIndex) {}
};

// A row that a leftward drag slides open over buttons on its right: one per title, each
// kButtonWidth wide and 1 point apart, on a red ground. Past half their width the row stays
// open, otherwise it springs back. While it is open a tap closes it (and selects nothing). A
// vertical drag is left to the table. Views in `contentView()` slide; views added to the cell
// itself stay put. Posting kCollapseNotification closes every open row.
class SwipeTableCell : public TableViewCell, public GestureRecognizerDelegate {
public:
    static std::shared_ptr<SwipeTableCell> create(TableViewCellStyle style, const std::string& reuseIdentifier,
                                                  const std::weak_ptr<SwipeTableCellDelegate>& delegate,
                                                  const std::vector<std::string>& rightButtonTitles);

    static constexpr const char* kCollapseNotification = "SwipeTableCellCollapseNotification";
    static constexpr double kButtonWidth = 80;
    static constexpr double kButtonGap = 1;

    std::weak_ptr<SwipeTableCellDelegate> delegate;
    const std::vector<std::shared_ptr<Button>>& rightButtons() const { return buttons_; }
    bool isOpen() const { return offset_ < 0; }
    // How far the content has slid (0 closed, negative open).
    double contentOffset() const { return offset_; }
    void setOpen(bool open, bool animated = true);
    // Width of the revealed buttons together.
    double revealWidth() const;

    void layoutSubviews() override;
    void prepareForReuse() override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    SwipeTableCell(TableViewCellStyle style, const std::string& reuseIdentifier);
    // Builds the buttons and the drag; subclasses call it from their own create().
    void setUpSwipe(const std::weak_ptr<SwipeTableCellDelegate>& delegate, const std::vector<std::string>& titles);

private:
    void panned(PanGestureRecognizer& pan);
    void buttonTapped(int index);
    void applyOffset();

    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    double offset_ = 0;
    double dragStart_ = 0;
    bool closingTap_ = false;
};

}  // namespace pf
