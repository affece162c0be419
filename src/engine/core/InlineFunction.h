// A callable kept inside the object itself: no heap, ever. What it holds must fit in Bytes (and in the
// alignment of std::max_align_t); a callable that does not is refused when the program is compiled, by
// a static_assert that names the limit. It can be moved, not copied, so its captures may be move-only
// and are never duplicated. Timers and delayed actions keep their callbacks in one.
//
// A callable too big for it (a captured std::function or std::string, many references) is the sign to
// capture less: a Ref, an index into a list the owner keeps, a pointer to an object that outlives it.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/Assert.h"

namespace engine {

template <typename Signature, std::size_t Bytes>
class InlineFunction;

template <typename R, typename... Args, std::size_t Bytes>
class InlineFunction<R(Args...), Bytes> {
public:
    /// Bytes a callable may take.
    static constexpr std::size_t kCapacity = Bytes;
    /// Whether a callable of type F can be held (its size, alignment and a move that cannot throw).
    template <typename F>
    static constexpr bool Fits = sizeof(std::decay_t<F>) <= Bytes &&
                                 alignof(std::decay_t<F>) <= alignof(std::max_align_t) &&
                                 std::is_nothrow_move_constructible_v<std::decay_t<F>>;

    /// Empty: reads as false and must not be called.
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    /// Holds f (moved or copied in). A null function pointer or an empty std::function gives an empty
    /// InlineFunction. Refused at compile time when f's type does not fit (see Fits).
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InlineFunction(F&& f) {  // not explicit: a lambda passes where one is asked for
        using Fn = std::decay_t<F>;
        static_assert(
            sizeof(Fn) <= Bytes,
            "InlineFunction: the callable is larger than its storage (Bytes); capture less: a Ref, an "
            "index or a pointer to an object that outlives it");
        static_assert(alignof(Fn) <= alignof(std::max_align_t),
                      "InlineFunction: the callable is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<Fn>,
                      "InlineFunction: the callable's move may throw; it must not");
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> || IsStdFunction<Fn>::value) {
            if (!f) return;
        }
        ::new (static_cast<void*>(m_storage)) Fn(std::forward<F>(f));
        m_ops = &kOps<Fn>;
    }

    InlineFunction(InlineFunction&& other) noexcept { Take(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }

    /// Calls what it holds; calling an empty one is a programming error.
    R operator()(Args... args) {
        PS_ASSERT(m_ops != nullptr, "an empty InlineFunction was called");
        return m_ops->call(m_storage, std::forward<Args>(args)...);
    }

    /// Destroys what it holds (its captures with it); empty afterwards.
    void Reset() noexcept {
        if (!m_ops) return;
        const Ops* ops = m_ops;
        m_ops = nullptr;
        ops->destroy(m_storage);
    }

private:
    template <typename T>
    struct IsStdFunction : std::false_type {};
    template <typename S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    // One table per held type: the call, the move into fresh storage (the source is destroyed) and the
    // destruction.
    struct Ops {
        R (*call)(void* self, Args&&... args);
        void (*relocate)(void* to, void* from) noexcept;
        void (*destroy)(void* self) noexcept;
    };
    template <typename Fn>
    static constexpr Ops kOps = {
        [](void* self, Args&&... args) -> R {
            return std::invoke(*static_cast<Fn*>(self), std::forward<Args>(args)...);
        },
        [](void* to, void* from) noexcept {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        [](void* self) noexcept { static_cast<Fn*>(self)->~Fn(); },
    };

    void Take(InlineFunction& other) noexcept {
        if (!other.m_ops) return;
        other.m_ops->relocate(m_storage, other.m_storage);
        m_ops = other.m_ops;
        other.m_ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_storage[Bytes];
    const Ops* m_ops = nullptr;
};

}  // namespace engine
