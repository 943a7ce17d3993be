#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pf {

class ViewController;

// Scenes that screens create by identifier ("Main" and its screens): each one is a factory
// registered in code by the screen that owns it, where the phone loaded a designed file.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    // The storyboard of that name (made empty on first use).
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);

    void registerScene(const std::string& identifier, Factory factory);
    void setInitialScene(const std::string& identifier) { initial_ = identifier; }
    bool hasScene(const std::string& identifier) const { return factories_.count(identifier) != 0; }

    // A fresh controller of the scene; null for an identifier nobody registered.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
    std::shared_ptr<ViewController> instantiateInitialViewController();

private:
    Storyboard() = default;
    std::map<std::string, Factory> factories_;
    std::string initial_;
};

}  // namespace pf
