// Undoing on the way out of a scope, also when the scope is left by an exception: TScopeExit
// runs an action, KeepValue puts a variable back to the value it had at the start.
//
//   TScopeExit GiveBack([&] { ReleaseTempDIB(DIB); });
//   auto KeepOffset = KeepValue(Tiler->Offset);
#pragma once

#include <utility>

template <class F>
class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F FAction;
};

template <class T>
[[nodiscard]] auto KeepValue(T& Var) {
    return TScopeExit([&Var, Old = Var]() { Var = Old; });
}
