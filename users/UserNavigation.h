#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Screens.h"

namespace pf {
class ViewController;
}

// How the users' screens open others: pushed, animated, with the bottom bar hidden, on the
// opener's navigation controller.
namespace usernav {

// Pushes `screen` (titled `title` unless empty); false without a navigation controller.
bool push(const std::shared_ptr<pf::ViewController>& screen, const std::shared_ptr<pf::ViewController>& from,
          const std::string& title = {});
// Makes the registered screen `name` and pushes it as above.
std::shared_ptr<pf::ViewController> push(const std::string& name, const ScreenArgs& args,
                                         const std::shared_ptr<pf::ViewController>& from,
                                         const std::string& title = {});
// The personal page of `userId`, titled `title` as it is when one is given, else "个人主页".
std::shared_ptr<pf::ViewController> openPersonalPage(const std::string& userId,
                                                     const std::shared_ptr<pf::ViewController>& from,
                                                     const std::optional<std::string>& title = std::nullopt);

}  // namespace usernav
