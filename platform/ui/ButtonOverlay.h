#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class Button;
class Label;

// What alerts and action sheets share: a dimmed backdrop over the key window holding a panel
// of titled buttons. While shown the overlay is kept by the window, so its owner may let go
// of it; choosing a button (by a tap or in code) reports its index and removes the overlay.
class ButtonOverlay : public View {
public:
    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // Appends a button; answers its index.
    int addButtonWithTitle(const std::string& title);
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    bool isVisible() const { return visible_; }

    // Chooses the button at `index` as a tap on it would (an index out of range dismisses
    // without a choice being reported).
    void dismissWithClickedButtonIndex(int index, bool animated);
    // The button views as shown, by index.
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    // Called with the index of the chosen button, after the delegate.
    std::function<void(int index)> onClick;

protected:
    explicit ButtonOverlay();
    // Puts the overlay on `host` (the key window when null) and lays it out.
    void present(const std::shared_ptr<View>& host);
    virtual void buildPanel() = 0;
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(int index) {}
    virtual void willDismiss(int index) {}
    virtual void didDismiss(int index) {}
    std::shared_ptr<Button> makeButton(int index, bool bold, const Color& color);
    std::shared_ptr<Label> makeLabel(const std::string& text, double size, bool bold);

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> panel_;
    int cancelIndex_ = -1;
    bool visible_ = false;
};

}  // namespace pf
