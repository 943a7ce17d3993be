#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace pf {

namespace detail {
// `f` with the owner and the callback's arguments when it takes them, else with the owner alone.
template <class T, class F, class... A>
void callBound(const F& f, T& owner, A&&... args)
{
    if constexpr (std::is_invocable_v<const F&, T&, A...>)
        std::invoke(f, owner, std::forward<A>(args)...);
    else
        std::invoke(f, owner);
}
}  // namespace detail

// A callback bound to an owner it does not keep alive: when called after the owner has gone it
// does nothing. `f` is a member function of T or anything callable with `T&`; it is given the
// callback's own arguments too when it takes them, so one form serves bar buttons (sender),
// control targets (sender), timers and delayed calls (none).
//
//     item->setAction(pf::weakBind(self<PostViewController>(), &PostViewController::share));
//     pf::dispatchAfter(1.5, pf::weakBind(shared(), [](Screen& s) { s.pop(); }));
//
// The choice between the two calls waits for the callback's arguments (callBound): a call that
// does not depend on them would be checked at once by clang, even in the branch not taken, so
// a callback that needs its arguments did not compile there. The callback also declares what it
// can be called with, so asking whether it takes some arguments never fails inside its body.
template <class T, class F>
auto weakBind(const std::shared_ptr<T>& owner, F f)
{
    return [weak = std::weak_ptr<T>(owner), f = std::move(f)]<class... A>(A&&... args) -> void
        requires(std::is_invocable_v<const F&, T&, A...> || std::is_invocable_v<const F&, T&>)
    {
        if (auto self = weak.lock())
            detail::callBound(f, *self, std::forward<A>(args)...);
    };
}

// A reply's callback bound to the owner that handles it, kept alive until the callback itself
// goes: the reply of a request, upload, download or location fix takes every step it is meant
// to take (stores, caches, events, alerts on the window, the opener's delegate) even when the
// user has left the screen that sent it. What acts on the screen's place (pop, dismiss, push or
// present from it) finds it off its stack and does nothing. Use it only for callbacks that run
// once and are then dropped (a request's completion); a callback held for good (a bar button, a
// timer, an observation) takes weakBind, or it would keep its owner for good.
//
//     NetRequest().urlStr(action, params, pf::keepBind(self<LoginViewController>(), &LoginViewController::loginReplied));
template <class T, class F>
auto keepBind(const std::shared_ptr<T>& owner, F f)
{
    return [owner, f = std::move(f)]<class... A>(A&&... args) -> void
        requires(std::is_invocable_v<const F&, T&, A...> || std::is_invocable_v<const F&, T&>)
    {
        if (owner)
            detail::callBound(f, *owner, std::forward<A>(args)...);
    };
}

}  // namespace pf
