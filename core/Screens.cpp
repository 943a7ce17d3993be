/*
 * Keeps a process-wide registry of screen factories, placeholder marks, named actions and startup
 * work, which clear() and a ProcessState reset both empty. make, push and present build a screen
 * through its factory, or a PlaceholderViewController when none answers, and perform runs an
 * action. ScreenArgs holds plain values and objects under string keys alongside a read log. handTo
 * records the screen's name and the keys given, and when the log is destroyed, each key given but
 * never entered as read is logged and passed to the unread-argument hook.
 */
#include "core/Screens.h"

#include "core/QNAppSetting.h"
#include "core/ScreenKeys.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// placeholders marks the names whose factory came from addPlaceholder; add removes the mark.
struct Registry {
    std::map<std::string, Screens::Factory> factories;
    std::map<std::string, bool> placeholders;
    std::map<std::string, Screens::Action> actions;
    std::vector<std::function<void()>> startupWork;
};

std::function<void()>& installList()
{
    // The installer set by setInstallList lives outside the registry, so clear() leaves it in
    // place.
    static std::function<void()> installs;
    return installs;
}

Screens::UnreadArgumentReport& unreadReport()
{
    static Screens::UnreadArgumentReport report;
    return report;
}

Registry& registry()
{
    static Registry shared;
    // The reset hook is registered once, on the first use of the registry.
    static const bool resets = [] {
        pf::ProcessState::onReset("Screens", [] { Screens::clear(); });
        return true;
    }();
    (void)resets;
    return shared;
}

}  // namespace

ScreenArgs::ScreenArgs(std::initializer_list<ScreenArg> args)
{
    for (const ScreenArg& arg : args)
        add(arg);
}

ScreenArgs& ScreenArgs::add(ScreenArg arg)
{
    // A key holds either a value or an object, never both, and a later add of the same key
    // replaces the earlier one, so in {a, a'} a' wins.
    if (arg.isObject) {
        values_.erase(arg.key);
        objects_[arg.key] = std::move(arg.object);
    } else {
        objects_.erase(arg.key);
        values_[arg.key] = std::move(arg.value);
    }
    return *this;
}

std::vector<std::string> ScreenArgs::unreadKeys() const
{
    std::set<std::string> given;
    for (const auto& item : values_.items())
        given.insert(item.key());
    for (const auto& [key, object] : objects_)
        given.insert(key);
    std::vector<std::string> unread;
    // given is a set, so each key appears once and the keys come out in sorted order.
    for (const std::string& key : given)
        if (!read_->read.count(key))
            unread.push_back(key);
    return unread;
}

void ScreenArgs::markAllRead() const
{
    for (const auto& item : values_.items())
        read_->read.insert(item.key());
    for (const auto& [key, object] : objects_)
        read_->read.insert(key);
}

void ScreenArgs::handTo(const std::string& screen) const
{
    // Each hand-over replaces the recorded name and key list, so arguments handed to two screens
    // are reported under the last one.
    read_->screen = screen;
    read_->given.clear();
    for (const auto& item : values_.items())
        read_->given.push_back(item.key());
    for (const auto& [key, object] : objects_)
        read_->given.push_back(key);
}

ScreenArgs::ReadLog::~ReadLog()
{
    // Arguments never handed to a screen report nothing.
    if (screen.empty())
        return;
    for (const std::string& key : given)
        if (!read.count(key))
            Screens::reportUnread(screen, key);
}

void Screens::setInstallList(std::function<void()> installs)
{
    installList() = std::move(installs);
}

void Screens::installAll()
{
    // The registry is cleared first, so installing twice gives exactly the set the list installs
    // rather than a merge.
    clear();
    if (installList())
        installList()();
    else
        pf::Log::error("no list of screens to install");
}

Screens::UnreadArgumentReport Screens::setUnreadArgumentReport(UnreadArgumentReport report)
{
    // The hook it replaced is returned, so a caller can put it back afterwards.
    std::swap(unreadReport(), report);
    return report;
}

void Screens::reportUnread(const std::string& screen, const std::string& key)
{
    // The line is logged whether or not a hook is set.
    pf::Log::error("%s was opened with the argument %s and never read it", screen.c_str(), key.c_str());
    if (unreadReport())
        unreadReport()(screen, key);
}

bool Screens::isInstalled()
{
    return !registry().factories.empty() || !registry().actions.empty();
}

void Screens::add(const std::string& name, Factory factory)
{
    registry().factories[name] = std::move(factory);
    // A real factory replaces a placeholder of the same name and drops its mark.
    registry().placeholders.erase(name);
}

void Screens::addPlaceholder(const std::string& name, const std::string& title)
{
    registry().factories[name] = [name, title](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        return PlaceholderViewController::create(name, args, title.empty() ? title : YTLocalizable::localized(title));
    };
    registry().placeholders[name] = true;
}

bool Screens::has(const std::string& name)
{
    return registry().factories.count(name) != 0;
}

std::vector<std::string> Screens::names()
{
    std::vector<std::string> out;
    for (const auto& [name, factory] : registry().factories)
        out.push_back(name);
    return out;
}

bool Screens::isPlaceholder(const std::string& name)
{
    return registry().placeholders.count(name) != 0;
}

std::shared_ptr<pf::ViewController> Screens::make(const std::string& name, const ScreenArgs& args)
{
    auto found = registry().factories.find(name);
    // The arguments are handed over before the factory runs, so their reads are logged under this
    // name; this happens even when the name is unknown.
    args.handTo(name);
    if (found != registry().factories.end() && found->second)
        if (auto screen = found->second(args))
            return screen;
    pf::Log::warning("no screen registered as %s", name.c_str());
    return PlaceholderViewController::create(name, args);
}

void Screens::addAction(const std::string& name, Action action)
{
    registry().actions[name] = std::move(action);
}

bool Screens::perform(const std::string& name, const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& from)
{
    auto found = registry().actions.find(name);
    if (found == registry().actions.end() || !found->second) {
        pf::Log::warning("no action registered as %s", name.c_str());
        return false;
    }
    // A copy: the action may install others while it runs.
    Action action = found->second;
    // handTo comes after the lookup, so an unknown action records nothing and reports no unread
    // keys.
    args.handTo(name);
    return action(args, from);
}

void Screens::addStartupWork(std::function<void()> work)
{
    registry().startupWork.push_back(std::move(work));
}

void Screens::runStartupWork()
{
    // A copy: the work may register more.
    auto work = registry().startupWork;
    // Work added while this loop runs waits for the next call.
    for (const auto& step : work)
        step();
}

std::shared_ptr<pf::ViewController> Screens::push(const std::string& name, const ScreenArgs& args,
                                                  const std::shared_ptr<pf::ViewController>& from, bool animated)
{
    // from may be a navigation controller itself or a screen inside one; with neither, nothing is
    // made and null comes back.
    auto nav = from ? (std::dynamic_pointer_cast<pf::NavigationController>(from) ? std::dynamic_pointer_cast<pf::NavigationController>(from)
                                                                                   : from->navigationController())
                    : nullptr;
    if (!nav)
        return nullptr;
    auto screen = make(name, args);
    nav->pushViewController(screen, animated);
    return screen;
}

std::shared_ptr<pf::ViewController> Screens::present(const std::string& name, const ScreenArgs& args,
                                                     const std::shared_ptr<pf::ViewController>& from, bool animated,
                                                     pf::BarButtonItemStyle style)
{
    if (!from)
        return nullptr;
    auto screen = make(name, args);
    from->presentViewController(wrapForPresentation(screen, style), animated);
    return screen;
}

std::shared_ptr<pf::NavigationController> Screens::wrapForPresentation(const std::shared_ptr<pf::ViewController>& screen,
                                                                       pf::BarButtonItemStyle style,
                                                                       std::function<void()> back)
{
    std::weak_ptr<pf::ViewController> weak = screen;
    if (!back)
        back = [weak] {
            if (auto s = weak.lock())
                s->dismissViewControllerAnimated(true);
        };
    auto item = pf::BarButtonItem::createWithImage(pf::Image::named("返回箭头.png"), style,
                                                   [back](pf::BarButtonItem&) { back(); });
    item->setImageInsets({0, -8, 0, 8});
    screen->navigationItem()->setLeftBarButtonItem(item);
    screen->hidesBottomBarWhenPushed = true;
    auto nav = pf::NavigationController::create(screen);
    nav->navigationBar()->setBarTintColor(QNAppSetting::standardSetting().themeColorOrDefault());
    return nav;
}

void Screens::clear()
{
    auto& r = registry();
    r.factories.clear();
    r.placeholders.clear();
    r.actions.clear();
    r.startupWork.clear();
}

std::shared_ptr<PlaceholderViewController> PlaceholderViewController::create(const std::string& screenClassName,
                                                                             const ScreenArgs& args,
                                                                             const std::string& title)
{
    std::shared_ptr<PlaceholderViewController> screen(new PlaceholderViewController());
    screen->screenClassName_ = screenClassName;
    screen->args_ = args;
    // A stand-in shows whatever it was handed.
    args.markAllRead();
    // An explicit title wins, then the title argument; with neither, the screen keeps no title.
    std::string given = title.empty() ? args.get(keys::title) : title;
    if (!given.empty())
        screen->setTitle(given);
    return screen;
}

void PlaceholderViewController::viewDidLoad()
{
    view()->setBackgroundColor(pf::Color::white());
    auto label = pf::Label::create({0, 200, pf::kScreenWidth, 30});
    label->setText(YTLocalizable::localized("敬请期待"));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setTextColor(pf::Color::lightGray());
    label->setFont(pf::Font::systemFontOfSize(17));
    label->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    view()->addSubview(label);

    // What the opener handed over, one value a line, so a person can see the road works.
    std::string lines;
    // Only plain values are listed, not objects. Text shows bare and other values in JSON form, so
    // a text "x" reads as x and a list ["a"] reads as ["a"].
    for (const auto& [key, value] : args_.values().items())
        lines += (lines.empty() ? "" : "\n") + key + ": " + (value.is_string() ? value.get<std::string>() : value.dump());
    // With nothing to list, only the first label shows.
    if (lines.empty())
        return;
    auto details = pf::Label::create({20, 236, pf::kScreenWidth - 40, 120});
    details->setText(lines);
    details->setNumberOfLines(0);
    details->setTextAlignment(pf::TextAlignment::Center);
    details->setTextColor(pf::Color::lightGray());
    details->setFont(pf::Font::systemFontOfSize(13));
    details->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    view()->addSubview(details);
}
