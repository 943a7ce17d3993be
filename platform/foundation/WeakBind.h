#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace pf {

// A callback bound to an owner it does not keep alive: when called after the owner has gone it
// does nothing. `f` is a member function of T or anything callable with `T&`; it is given the
// callback's own arguments too when it takes them, so one form serves bar buttons (sender),
// control targets (sender), timers and delayed calls (none).
//
//     item->setAction(pf::weakBind(self<PostViewController>(), &PostViewController::share));
//     pf::dispatchAfter(1.5, pf::weakBind(shared(), [](Screen& s) { s.pop(); }));
template <class T, class F>
auto weakBind(const std::shared_ptr<T>& owner, F f)
{
    return [weak = std::weak_ptr<T>(owner), f = std::move(f)](auto&&... args) {
        auto self = weak.lock();
        if (!self)
            return;
        if constexpr (std::is_invocable_v<F&, T&, decltype(args)...>)
            std::invoke(f, *self, std::forward<decltype(args)>(args)...);
        else
            std::invoke(f, *self);
    };
}

}  // namespace pf
