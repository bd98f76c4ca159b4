// Guards that undo something when their scope ends, however it ends.
#pragma once

#include <utility>

template <class Action>
class [[nodiscard]] TScopeExit
{
public:
    explicit TScopeExit(Action action) : action_(std::move(action)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() { action_(); }

private:
    Action action_;
};

// Gives a variable another value for the length of a scope.
template <class T>
class [[nodiscard]] TScopedValue
{
public:
    TScopedValue(T& variable, std::type_identity_t<T> value)
        : variable_(variable), previous_(std::exchange(variable, std::move(value)))
    {}
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;
    ~TScopedValue() { variable_ = std::move(previous_); }

private:
    T& variable_;
    T previous_;
};
