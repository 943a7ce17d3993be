#pragma once

#include "platform/ui/ButtonOverlay.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet& sheet, int index) {}
    virtual void willPresentActionSheet(ActionSheet& sheet) {}
    virtual void willDismissWithButtonIndex(ActionSheet& sheet, int index) {}
    virtual void didDismissWithButtonIndex(ActionSheet& sheet, int index) {}
};

// A sheet of choices rising from the bottom: the destructive button first (index 0 when
// given), the other buttons in order, the cancel button last. A tap on the backdrop chooses
// cancel when there is one.
class ActionSheet : public ButtonOverlay {
public:
    static std::shared_ptr<ActionSheet> create(const std::string& title, const std::weak_ptr<ActionSheetDelegate>& delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    int firstOtherButtonIndex() const { return firstOther_; }
    std::weak_ptr<ActionSheetDelegate> delegate;

    // Shown over the key window whichever view is given (a view only says where it came from).
    void showInView(const std::shared_ptr<View>& view);
    static std::shared_ptr<ActionSheet> visibleSheet();

    void touchesEnded(const TouchSet& touches) override;

protected:
    ActionSheet() = default;
    void buildPanel() override;
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    std::string title_;
    int destructiveIndex_ = -1;
    int firstOther_ = -1;
};

}  // namespace pf
