#pragma once

#include <exception>
#include <type_traits>
#include <utility>

// Shows the exception being handled in the standard error box. Call only inside
// a catch block.
void reportCurrentException();

// Runs `step` now; what it throws is shown in the standard error box, and the
// answer says whether it went through.
template<typename F>
bool attempt(F &&step)
{
    try {
        step();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

// Wraps a handler run from Qt's event loop: whatever it throws is shown in the
// standard error box there, so no exception crosses Qt's own code. The action
// stops where it failed; nothing it did is undone.
template<typename F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto &&...args) {
        try {
            // Signals may pass more than the handler takes (triggered(bool)).
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        } catch (...) {
            reportCurrentException();
        }
    };
}
