// The callback type without arguments and result, with value equality so that a listener can be
// removed by making it again:
//   - ED_Void::Of(receiver, &Class::Method): equal to any other made for the same receiver and method;
//   - a plain function pointer: equal to another of the same function;
//   - anything else callable (a lambda): equal only to copies of itself.
// An empty ED_Void calls nothing and equals only another empty one.
//
// A receiver that is a scene object or component is held through its life token: once it has been
// destroyed, calling the listener does nothing instead of touching freed memory. The listener still
// compares by the receiver it was made for, so a view can remove it while it is being destroyed.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

class ED_Void;

/// A callable other than a plain function (those compare by address) or an ED_Void itself.
template <typename F>
concept ED_VoidCallable =
    std::is_invocable_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, ED_Void> &&
    !std::is_pointer_v<std::decay_t<F>> && !std::is_function_v<std::remove_reference_t<F>>;

class ED_Void {
public:
    ED_Void() = default;
    ED_Void(std::nullptr_t) {}
    /// A plain function; equal to every ED_Void made from the same function.
    ED_Void(void (*function)());
    /// Any other callable; equal only to copies of this ED_Void.
    // The concept leaves ED_Void itself out, so copies and moves still take the copy and move constructors.
    template <ED_VoidCallable F>
    ED_Void(F&& callable)  // NOLINT(bugprone-forwarding-reference-overload)
        : m_target(std::make_shared<CallableTarget<std::decay_t<F>>>(std::forward<F>(callable))) {}

    /// The method on the receiver; equal to every ED_Void made for the same receiver and method.
    /// The receiver must outlive the listener unless it is a scene object or component.
    template <typename R, typename C>
    static ED_Void Of(R* receiver, void (C::*method)()) {
        C* self = receiver;  // a method of a base class is stored against that base
        ED_Void made;
        if (self && method) made.m_target = std::make_shared<MethodTarget<C, void (C::*)()>>(self, method);
        return made;
    }
    template <typename R, typename C>
    static ED_Void Of(const R* receiver, void (C::*method)() const) {
        const C* self = receiver;
        ED_Void made;
        if (self && method) {
            made.m_target = std::make_shared<MethodTarget<const C, void (C::*)() const>>(self, method);
        }
        return made;
    }

    /// Calls the target; does nothing when empty or when its receiver has been destroyed.
    void operator()() const {
        if (m_target) m_target->Call();
    }
    explicit operator bool() const { return m_target != nullptr; }
    bool operator==(const ED_Void& other) const;

private:
    struct Target {
        virtual ~Target() = default;
        virtual void Call() const = 0;
        virtual bool Equals(const Target& other) const = 0;
    };

    struct FunctionTarget;

    template <typename F>
    struct CallableTarget final : Target {
        explicit CallableTarget(F f) : callable(std::move(f)) {}
        void Call() const override { callable(); }
        // Copies of an ED_Void share their target, so identity is "a copy of the same one".
        bool Equals(const Target& other) const override { return &other == this; }
        mutable F callable;
    };

    template <typename R, typename M>
    struct MethodTarget final : Target {
        MethodTarget(R* r, M m) : receiver(r), method(m) {
            if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<R>>)
                alive = engine::Ref<R>(r);
        }
        void Call() const override {
            if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<R>>) {
                if (!alive) return;
            }
            (receiver->*method)();
        }
        bool Equals(const Target& other) const override {
            const auto* same = dynamic_cast<const MethodTarget*>(&other);
            if (!same || same->receiver != receiver || same->method != method) return false;
            // A new receiver may be made at a freed one's address; it is not the same receiver.
            if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<R>>) {
                return same->alive.Get() == alive.Get();
            }
            return true;
        }
        R* receiver;
        M method;
        struct NoLife {};
        [[no_unique_address]] std::conditional_t<std::is_base_of_v<engine::Object, std::remove_const_t<R>>,
                                                 engine::Ref<R>, NoLife>
            alive{};
    };

    std::shared_ptr<const Target> m_target;
};
