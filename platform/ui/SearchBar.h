/*
 * Declares the search bar and the interface through which it reports edits, searches and cancels.
 * Every delegate method has a default body, so a delegate overrides only what it needs; editing
 * may begin unless searchBarShouldBeginEditing says otherwise. Bars come only from create, since
 * the constructor is protected.
 */
#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {

class Button;
class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) {}
    virtual void searchBarTextDidEndEditing(SearchBar& bar) {}
    virtual void textDidChange(SearchBar& bar, const std::string& text) {}
    virtual void searchBarSearchButtonClicked(SearchBar& bar) {}
    virtual void searchBarCancelButtonClicked(SearchBar& bar) {}
};

// A rounded search field with an optional cancel button. The return key is the search
// button; the delegate hears of edits, searches and cancels.
class SearchBar : public View {
public:
    // The default frame is the screen's width and 44 tall.
    static std::shared_ptr<SearchBar> create(const Rect& frame = {0, 0, kScreenWidth, 44});

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    Color barTintColor = Color::rgb255(201, 201, 206);
    // Held weakly: the delegate must be kept alive elsewhere, or events go unheard.
    std::weak_ptr<SearchBarDelegate> delegate;
    std::shared_ptr<TextField> textField() const { return field_; }
    std::shared_ptr<Button> cancelButton() const { return cancel_; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const;
    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    // Protected so that bars come from create, which runs build once a shared pointer holds the
    // bar.
    explicit SearchBar(const Rect& frame);

private:
    class FieldDelegate;
    void build();
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    // Read by layoutSubviews to decide whether the cancel button takes space.
    bool showsCancel_ = false;
};

}  // namespace pf
