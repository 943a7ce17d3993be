#pragma once

#include "platform/ui/ButtonOverlay.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class AlertView;
class TextField;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alert, int index) {}
    virtual void willPresentAlertView(AlertView& alert) {}
    virtual void didPresentAlertView(AlertView& alert) {}
    virtual void willDismissWithButtonIndex(AlertView& alert, int index) {}
    virtual void didDismissWithButtonIndex(AlertView& alert, int index) {}
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// A modal alert: optional title and message, a cancel button (index 0 when given) and the
// other buttons in order after it. With a text input style it holds text fields, and the
// first of them takes the keyboard when the alert shows.
class AlertView : public ButtonOverlay {
public:
    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             const std::weak_ptr<AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message) { message_ = message; }
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text field at `index` of the style (null when the style has none there).
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;
    int firstOtherButtonIndex() const { return cancelIndex_ == 0 ? (numberOfButtons() > 1 ? 1 : -1) : (numberOfButtons() > 0 ? 0 : -1); }
    std::weak_ptr<AlertViewDelegate> delegate;

    // Shows the alert over the key window; the window keeps it until a button is chosen.
    void show();
    // The alert shown last and still up, if any (tests choose its buttons).
    static std::shared_ptr<AlertView> visibleAlert();

protected:
    AlertView() = default;
    void buildPanel() override;
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    std::string title_, message_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
};

}  // namespace pf
