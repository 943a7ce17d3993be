#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

namespace pf {
class NavigationController;
}

// What an opener hands the screen it opens: plain values (ids, titles, modes; a placeholder
// shows them) and objects that are not values (delegates, callbacks, records).
struct ScreenArgs {
    pf::Json values = pf::Json::object();
    std::map<std::string, std::any> objects;

    ScreenArgs() = default;
    ScreenArgs(pf::Json values);  // NOLINT: `{{"postId", "12"}}` reads as arguments

    // The value as text ("" when absent; numbers as written).
    std::string text(const std::string& key) const;
    // The object stored under `key` as T, or T{} when absent or of another type.
    template <class T>
    T object(const std::string& key) const
    {
        auto found = objects.find(key);
        if (found == objects.end())
            return T{};
        if (const T* value = std::any_cast<T>(&found->second))
            return *value;
        return T{};
    }
    ScreenArgs& with(const std::string& key, std::any object)
    {
        objects[key] = std::move(object);
        return *this;
    }
};

// The one way a screen opens another: factories by name (the screen's class name, which is
// also the identifier the scenes of "Main" are made by) and actions by name for openers that do
// more than make a screen (present the log-in screen, open an advert's target). Each subsystem
// registers its own in its `installXxxScreens()`; start-up installs them all from one list
// (`installAll`). A screen not built yet is a placeholder that shows what it was given.
class Screens {
public:
    using Factory = std::function<std::shared_ptr<pf::ViewController>(const ScreenArgs& args)>;
    // True when it handled the request.
    using Action = std::function<bool(const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from)>;

    // Every subsystem's screens and actions, replacing whatever was registered.
    static void installAll();
    // Whether anything is registered (start-up installs all only when nothing is).
    static bool isInstalled();

    static void add(const std::string& name, Factory factory);
    // A stand-in for a screen still to come, titled `title` when the opener gives none.
    static void addPlaceholder(const std::string& name, const std::string& title = {});
    static bool has(const std::string& name);
    static bool isPlaceholder(const std::string& name);
    // A new screen of that name; a placeholder (and a warning in the log) for a name nobody
    // registered, so an opener never gets nothing.
    static std::shared_ptr<pf::ViewController> make(const std::string& name, const ScreenArgs& args = {});

    static void addAction(const std::string& name, Action action);
    // Runs the action; false when it declined or nobody registered it.
    static bool perform(const std::string& name, const ScreenArgs& args = {},
                        const std::shared_ptr<pf::ViewController>& from = nullptr);

    // Makes the screen and pushes it on `from`'s navigation controller; null (nothing pushed)
    // without one.
    static std::shared_ptr<pf::ViewController> push(const std::string& name, const ScreenArgs& args,
                                                    const std::shared_ptr<pf::ViewController>& from,
                                                    bool animated = true);
    // Makes the screen and presents it from `from` in a navigation controller of its own (see
    // wrapForPresentation).
    static std::shared_ptr<pf::ViewController> present(const std::string& name, const ScreenArgs& args,
                                                       const std::shared_ptr<pf::ViewController>& from,
                                                       bool animated = true,
                                                       pf::BarButtonItemStyle style = pf::BarButtonItemStyle::Plain);

    // `screen` in a new navigation controller in the theme colour whose left bar button shows
    // "返回箭头.png" (insets top 0, left -8, bottom 0, right 8) and runs `back`, or, without
    // one, dismisses the presented navigation controller.
    static std::shared_ptr<pf::NavigationController> wrapForPresentation(
        const std::shared_ptr<pf::ViewController>& screen, pf::BarButtonItemStyle style,
        std::function<void()> back = nullptr);

    // Forgets every factory and action (the process reset; installAll brings them back).
    static void clear();
};

// The stand-in for a screen of a subsystem not built yet: a plain screen that says it is on
// its way and shows the values it was given.
class PlaceholderViewController : public pf::ViewController {
public:
    static std::shared_ptr<PlaceholderViewController> create(const std::string& screenClassName,
                                                             const ScreenArgs& args, const std::string& title = {});
    const std::string& screenClassName() const { return screenClassName_; }
    const ScreenArgs& args() const { return args_; }
    void viewDidLoad() override;

protected:
    PlaceholderViewController() = default;

private:
    std::string screenClassName_;
    ScreenArgs args_;
};
