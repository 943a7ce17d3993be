#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {
class Button;
class Window;
}  // namespace pf

// What the pop-up menus share: a backdrop over the whole window that closes the menu, a
// clipping container into which the panel of entry buttons slides, and closing 0.2 s after a
// choice or a tap on the backdrop. While shown the menu lives in the window (with an empty
// frame of its own); it is gone once it has removed itself.
class ManagerMenuView : public pf::View {
public:
    static constexpr double kSlideSeconds = 0.3;
    static constexpr double kCloseDelay = 0.2;

    // The panel that holds the entry buttons.
    std::shared_ptr<pf::View> view;
    // The clipping container the panel slides into; a caller may move it after `show`.
    std::shared_ptr<pf::View> bgView;
    // The backdrop that covers the screen and closes the menu.
    std::shared_ptr<pf::Button> bgButton;

    void show();
    void removeSelf();
    // An entry was chosen: the delegate hears it and the menu closes; without a delegate
    // nothing happens.
    void chooseTitle(const std::string& title);

protected:
    ManagerMenuView();

    // Where the container sits in the window.
    virtual pf::Rect containerFrame() const = 0;
    // Where the panel starts before it slides to the container's origin: above it, so that a
    // column slides down.
    virtual pf::Point panelStart() const;
    // The backdrop's look and the events that close the menu: a column dims the screen.
    virtual pf::Color backdropColor() const;
    virtual unsigned backdropEvents() const;
    virtual void decoratePanel() {}
    // Tells the delegate about `title`; false when there is no delegate to tell.
    virtual bool report(const std::string& title) = 0;

    // The panel, built with its buttons at once.
    void setPanel(const std::shared_ptr<pf::View>& panel);

private:
    void closeLater();
};
