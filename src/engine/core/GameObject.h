// A node of the scene: name, active flag, layer, ordered children, a Transform and ordered components.
//
// Ordering rules:
// - A parent is set up before its children: when a tree is made, created hooks run parent first, then
//   children in child order, each object's components in their order.
// - An object is active in the hierarchy when it and every ancestor are active. Components of an
//   inactive object get no hooks; their created hook waits for the first activation.
// - Structural changes (reparenting, adding components) are allowed during a frame; the frame's hook
//   loops walk snapshots, so what is added now is seen from the next phase or frame on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& GetWorld() const { return *m_world; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    /// The object's own flag.
    bool ActiveSelf() const { return m_activeSelf; }
    /// True when this object and all its ancestors are active.
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    /// Sets the own flag; enabled and disabled hooks (and deferred created hooks) run at once for the
    /// subtree whose hierarchy state changes.
    void SetActive(bool active);

    GameObject* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    GameObject* Child(int index) const;
    int SiblingIndex() const;
    /// Moves this object under parent (nullptr: the top level of the scene), as its last child. With
    /// keepWorld the world placement stays; otherwise the local placement stays.
    void SetParent(GameObject* parent, bool keepWorld = true);
    /// The direct child with this name, or nullptr.
    GameObject* FindChild(std::string_view name) const;
    /// A descendant by a path of names separated by '/' ("Body/Head"); "" or "." is this object.
    GameObject* FindPath(std::string_view path) const;
    /// The path of names from ancestor down to this object, or "" when ancestor is this object.
    std::string PathFrom(const GameObject& ancestor) const;
    bool IsDescendantOf(const GameObject& ancestor) const;

    /// Makes a component of type T, attached at the end of the component list. Its created hook runs
    /// before this returns when the object is active in the hierarchy.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T::template NoteHooks<T>(*component);  // through T: Component is incomplete here
        T& ref = *component;
        Attach(std::move(component), true);
        return ref;
    }
    /// The first component that is a T (or derives from it), or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = ComponentAs<T>(c.get()); t && !IsGone(*c)) return t;
        }
        return nullptr;
    }
    /// Every component of this object and its descendants (inactive ones included) that is a T, in
    /// hierarchy order (an object's own components before its children's).
    template <typename T>
    std::vector<T*> FindComponentsInTree() const {
        std::vector<T*> out;
        CollectComponents(out);
        return out;
    }
    template <typename T>
    T* FindComponentInTree() const {
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : m_children) {
            if (T* t = child->FindComponentInTree<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    /// Attaches a made component. With awaken false the caller runs the hooks later (template copies
    /// resolve their references first).
    Component& Attach(std::unique_ptr<Component> component, bool awaken);

private:
    friend class World;

    World* m_world;
    std::string m_name;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_persistent = false;
    GameObject* m_parent = nullptr;
    Transform m_transform;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;

    static bool IsGone(const Component& c);
    /// c as a T, or nullptr. Only a component of exactly a final T is one, which its type answers for
    /// less than a walk of the class tree (the lookups of the interface walk ask this many times a
    /// frame). Base is Component, a parameter only so the check waits for T.
    template <typename T, typename Base>
    static T* ComponentAs(Base* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Base, T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <typename T>
    void CollectComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components) {
            if (auto* t = ComponentAs<T>(c.get()); t && !IsGone(*c)) out.push_back(t);
        }
        for (const auto& child : m_children)
            child->CollectComponents(out);
    }
    void RefreshActiveInHierarchy(bool parentActive);
    void CollectActiveChanges(bool parentActive, std::vector<GameObject*>& changed);
};

}  // namespace engine
