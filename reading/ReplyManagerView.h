#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reading/ManagerMenuView.h"

class ReplyManagerView;

class ReplyManagerViewDelegate {
public:
    virtual ~ReplyManagerViewDelegate() = default;
    virtual void replyManagerView(ReplyManagerView& menu, const std::string& selectedButtonTitle) {}
};

// A horizontal bar of buttons (icon and title) that slides in from the right with its top-right
// corner at `viewOringin`: the actions of one reply or one list topic.
class ReplyManagerView : public ManagerMenuView {
public:
    static constexpr double kButtonWidth = 70;
    static constexpr double kButtonHeight = 32;

    static std::shared_ptr<ReplyManagerView> initWithButtonTitles(std::vector<std::string> titles,
                                                                  const std::weak_ptr<ReplyManagerViewDelegate>& delegate,
                                                                  pf::Point origin);
    // Where a list row's menu button opens its bar: the top-right corner 10 points right of the
    // button's centre, the bar beside the button at the foot of its row, wherever the row lies
    // in the window.
    static pf::Point originBesideRowButton(const pf::View& button);

    std::vector<std::string> titles;
    std::weak_ptr<ReplyManagerViewDelegate> delegate;
    pf::Point viewOringin;

protected:
    ReplyManagerView() = default;
    pf::Rect containerFrame() const override;
    pf::Point panelStart() const override;
    pf::Color backdropColor() const override;
    unsigned backdropEvents() const override;
    void decoratePanel() override;
    bool report(const std::string& title) override;

private:
    void build();
};
