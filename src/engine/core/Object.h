// Lifetime of scene things and the one way to hold them: Ref<T>.
//
// Every GameObject and Component carries a life token. A Ref keeps a weak hold on that token next to
// the raw pointer, so a Ref to something that has been destroyed reads as none instead of dangling.
// Destruction is deferred to the end of the frame (see World::Frame); until then the thing is alive,
// marked as being destroyed.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// True once Destroy was asked for; the object still exists until the end of the frame.
    bool IsDestroying() const { return m_destroying; }

protected:
    void MarkDestroying() { m_destroying = true; }

private:
    template <typename T>
    friend class Ref;
    friend class World;

    std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);
    bool m_destroying = false;
};

/// A non-owning handle to a GameObject or Component (or any Object). Reads as none once the target
/// has been destroyed. Cheap to copy; compare with == against another Ref or a pointer.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    /// The target, or nullptr when none was set or it has been destroyed.
    T* Get() const { return m_life.expired() ? nullptr : m_target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// True while the target exists and has not been asked to be destroyed.
    bool IsLive() const {
        T* t = Get();
        return t != nullptr && !static_cast<const Object*>(t)->IsDestroying();
    }

    void Reset(T* target = nullptr) {
        m_target = target;
        if (target) {
            m_life = static_cast<const Object*>(target)->m_life;
        } else {
            m_life.reset();
        }
    }

    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* m_target = nullptr;
    std::weak_ptr<const bool> m_life;
};

}  // namespace engine
