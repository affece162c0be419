#include "engine/core/GameObject.h"

#include <algorithm>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : m_world(&world), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::IsGone(const Component& c) {
    return c.IsDestroying();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    // First every flag of the subtree, then the hooks, parent first: a hook that looks at its
    // children (collects active pipes, say) sees the tree as it now is, as on a template copy.
    // Hooks may switch objects again, so calls nest: each depth has a list of its own, kept for its
    // storage, so a switch allocates nothing once the lists have grown.
    static std::vector<std::unique_ptr<std::vector<GameObject*>>> lists;
    static std::size_t depth = 0;
    if (depth == lists.size()) lists.push_back(std::make_unique<std::vector<GameObject*>>());
    std::vector<GameObject*>& changed = *lists[depth];
    changed.clear();
    CollectActiveChanges(parentActive, changed);
    ++depth;
    for (GameObject* object : changed) {
        const bool now = object->m_activeInHierarchy;
        for (std::size_t i = 0; i < object->m_components.size(); ++i) {
            Component& c = *object->m_components[i];
            if (c.IsDestroying()) continue;
            // A hook may have switched this object again meanwhile; act on its state as it is now.
            if (object->m_activeInHierarchy != now) break;
            if (now) {
                if (!c.WasCreated()) {
                    m_world->CreateHook(c);
                } else {
                    m_world->EnableHook(c);
                }
            } else {
                m_world->DisableHook(c);
            }
        }
    }
    --depth;
}

void GameObject::CollectActiveChanges(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    changed.push_back(this);
    for (const auto& child : m_children)
        child->CollectActiveChanges(now, changed);
}

GameObject* GameObject::Child(int index) const {
    PS_ASSERT(index >= 0 && index < ChildCount(), "child index out of range");
    return m_children[static_cast<std::size_t>(index)].get();
}

int GameObject::SiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : m_world->m_roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == m_parent) return;
    PS_ASSERT(parent != this && (!parent || !parent->IsDescendantOf(*this)), "cycle in the scene tree");
    glm::vec3 position = m_transform.Position();
    glm::quat rotation = m_transform.Rotation();
    // The local scale is carried across the change of parent scale: LossyScale has no sign, and a
    // mirrored object must stay mirrored.
    glm::vec3 oldParentScale = m_parent ? m_parent->GetTransform().LossyScale() : glm::vec3(1.0f);

    std::unique_ptr<GameObject> self = m_world->Detach(*this);
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(std::move(self));
    } else {
        m_parent = nullptr;
        m_world->AttachRoot(std::move(self));
    }
    m_transform.MarkDirty();
    if (keepWorld) {
        m_transform.SetPositionAndRotation(position, rotation);
        glm::vec3 parentScale = parent ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
        m_transform.SetLocalScale(m_transform.LocalScale() * oldParentScale /
                                  glm::max(parentScale, glm::vec3(1e-6f)));
    }
    // Doomed with the tree it left (moved out by a hook as that tree goes): it still goes this frame.
    if (IsDestroying() && !(parent && parent->IsDestroying())) m_world->m_destroyObjects.emplace_back(*this);
    RefreshActiveInHierarchy(parent ? parent->m_activeInHierarchy : true);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->m_name == name) return child.get();
    }
    return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* at = this;
    while (at && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part == "..") {
            at = at->m_parent;
        } else if (!part.empty() && part != ".") {
            at = at->FindChild(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::PathFrom(const GameObject& ancestor) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* at = this; at && at != &ancestor; at = at->m_parent)
        chain.push_back(at);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->m_name;
    }
    return path;
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* at = m_parent; at; at = at->m_parent) {
        if (at == &ancestor) return true;
    }
    return false;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, bool awaken) {
    Component& c = *component;
    c.m_owner = this;
    m_components.push_back(std::move(component));
    if (awaken && m_activeInHierarchy) m_world->CreateHook(c);
    return c;
}

}  // namespace engine
