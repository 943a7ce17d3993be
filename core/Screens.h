#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

namespace pf {
class NavigationController;
}

template <class T>
struct ScreenKey;

// One argument an opener hands over: a key of ScreenKeys.h with its value (`keys::postId(id)`).
// Only a key makes one, so `{"postId", id}` written by hand does not compile.
class ScreenArg {
public:
    std::string key;
    pf::Json value;  // plain values (a placeholder shows them)
    std::any object;  // what is not a value: delegates, callbacks, records
    bool isObject = false;

private:
    ScreenArg() = default;
    template <class T>
    friend struct ScreenKey;
};

namespace screenkey_detail {
template <class T>
inline constexpr bool isValue = std::is_same_v<T, std::string> || std::is_arithmetic_v<T> ||
                                std::is_same_v<T, std::vector<std::string>>;
}

// A named, typed screen argument. Keys are declared once, in core/ScreenKeys.h, and opener and
// factory both name them, so a misspelt key or a value of the wrong type does not compile.
template <class T>
struct ScreenKey {
    const char* name;

    ScreenArg operator()(T value) const
    {
        ScreenArg arg;
        arg.key = name;
        if constexpr (screenkey_detail::isValue<T>) {
            arg.value = std::move(value);
        } else {
            arg.object = std::move(value);
            arg.isObject = true;
        }
        return arg;
    }
};

// What an opener hands the screen it opens. Every read goes through a key and is remembered by
// all copies together: when the last copy of arguments handed to a screen goes (the factory is
// done and nothing kept them), an argument nobody read is an opener/screen disagreement, logged
// as an error (see Screens::setUnreadArgumentReport).
class ScreenArgs {
public:
    ScreenArgs() = default;
    ScreenArgs(std::initializer_list<ScreenArg> args);  // NOLINT: `{keys::postId(id)}` reads as arguments

    ScreenArgs& add(ScreenArg arg);
    template <class T>
    ScreenArgs& set(const ScreenKey<T>& key, T value)
    {
        return add(key(std::move(value)));
    }

    // The value under `key`, T{} when absent or of another type (texts: numbers as written).
    template <class T>
    T get(const ScreenKey<T>& key) const
    {
        read_->read.insert(key.name);
        if constexpr (screenkey_detail::isValue<T>) {
            const pf::Json* value = pf::json::find(values_, key.name);
            if (!value || value->is_null())
                return T{};
            if constexpr (std::is_same_v<T, std::string>) {
                return pf::json::describe(*value);
            } else if constexpr (std::is_same_v<T, bool>) {
                return pf::json::boolValue(*value);
            } else if constexpr (std::is_floating_point_v<T>) {
                return value->is_number() ? value->get<T>() : T{};
            } else if constexpr (std::is_arithmetic_v<T>) {
                return static_cast<T>(sizeof(T) <= 4 ? pf::json::int32Value(*value) : pf::json::intValue(*value));
            } else {
                T list;
                if (value->is_array())
                    for (const pf::Json& item : *value)
                        if (item.is_string())
                            list.push_back(item.template get<std::string>());
                return list;
            }
        } else {
            auto found = objects_.find(key.name);
            if (found == objects_.end())
                return T{};
            if (const T* object = std::any_cast<T>(&found->second))
                return *object;
            return T{};
        }
    }

    // Whether the opener gave `key` (a given key still has to be read).
    template <class T>
    bool has(const ScreenKey<T>& key) const
    {
        return values_.contains(key.name) || objects_.count(key.name) != 0;
    }

    // The value under `key` when the opener gave it (an empty text too), none when it did not.
    template <class T>
    std::optional<T> find(const ScreenKey<T>& key) const
    {
        if (!has(key))
            return std::nullopt;
        return get(key);
    }

    // The plain values, by key name (what a placeholder shows).
    const pf::Json& values() const { return values_; }
    // The keys given and never read, in key order.
    std::vector<std::string> unreadKeys() const;
    // Every key counts as read (a placeholder shows them all).
    void markAllRead() const;
    // Names the screen (or action) these are handed to: from then on they are checked.
    void handTo(const std::string& screen) const;

    struct ReadLog {
        std::set<std::string> read;
        std::string screen;
        std::vector<std::string> given;
        ReadLog() = default;
        ReadLog(const ReadLog&) = delete;
        ReadLog& operator=(const ReadLog&) = delete;
        ~ReadLog();
    };

private:
    pf::Json values_ = pf::Json::object();
    std::map<std::string, std::any> objects_;
    // Shared by copies: a screen that keeps its arguments reads them for the opener's check.
    std::shared_ptr<ReadLog> read_ = std::make_shared<ReadLog>();
};

// The one way a screen opens another: factories by name (the screen's class name, which is
// also the identifier the scenes of "Main" are made by) and actions by name for openers that do
// more than make a screen (present the log-in screen, open an advert's target). Each subsystem
// registers its own in its `installXxxScreens()`; the program names the list of them
// (`setInstallList`, the core knows no subsystem) and start-up installs them all
// (`installAll`). A screen not built yet is a placeholder that shows what it was given.
class Screens {
public:
    using Factory = std::function<std::shared_ptr<pf::ViewController>(const ScreenArgs& args)>;
    // True when it handled the request.
    using Action = std::function<bool(const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from)>;

    // The program's list of installs, which installAll runs.
    static void setInstallList(std::function<void()> installs);
    // Every subsystem's screens and actions, replacing whatever was registered.
    static void installAll();
    // Whether anything is registered (start-up installs all only when nothing is).
    static bool isInstalled();

    static void add(const std::string& name, Factory factory);
    // A stand-in for a screen still to come, titled `title` when the opener gives none.
    static void addPlaceholder(const std::string& name, const std::string& title = {});
    static bool has(const std::string& name);
    // Every name a screen is registered under, in name order.
    static std::vector<std::string> names();
    static bool isPlaceholder(const std::string& name);
    // A new screen of that name; a placeholder (and a warning in the log) for a name nobody
    // registered, so an opener never gets nothing.
    static std::shared_ptr<pf::ViewController> make(const std::string& name, const ScreenArgs& args = {});

    static void addAction(const std::string& name, Action action);

    // Work a subsystem wants done when the tab frame starts (once per start, in the order
    // added); registered from its install, so the core calls no subsystem by name.
    static void addStartupWork(std::function<void()> work);
    static void runStartupWork();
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

    // Called with the screen (or action) name and the key of every argument it never read,
    // after the error is logged; the test programs fail the test that made it. Returns the
    // report it replaces.
    using UnreadArgumentReport = std::function<void(const std::string& screen, const std::string& key)>;
    static UnreadArgumentReport setUnreadArgumentReport(UnreadArgumentReport report);
    // Logs (and reports) an argument `screen` never read.
    static void reportUnread(const std::string& screen, const std::string& key);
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
