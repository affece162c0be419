// Scene lookups and template copies for the interface views, and the cached named-child lookup every
// view reaches its widgets through.
//
// The views (LevelUI, GameResult, MoneyEffect) are copies of interface templates made under the scene
// object "Canvas". A view never holds a widget by a content reference: each accessor names a child and
// caches what the named search found, so a template can be rearranged freely as long as the names
// stay. The search order (FindObjectByNameInAllChildren) is all direct children first, then each
// child's whole subtree in child order; the root's own name is never compared.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class QBUtils {
public:
    QBUtils() = delete;

    /// The first direct child of parent named name (exact, case-sensitive); nullptr when parent is
    /// nullptr or no direct child matches. Inactive children count.
    static engine::GameObject* FindObjectByName(const engine::GameObject* parent, std::string_view name);
    /// The first descendant of parent named name: the direct children in order, then each child's
    /// subtree by the same rule, child after child. Inactive objects count; parent's own name is
    /// never compared. nullptr when parent is nullptr or nothing matches.
    static engine::GameObject* FindObjectByNameInAllChildren(const engine::GameObject* parent,
                                                             std::string_view name);

    /// A copy of the object template at path, at the top level with the template's own placement;
    /// nullptr when path holds no object template.
    static engine::GameObject* InstantiateTemplate(std::string_view path);
    /// A copy under parent (the top level for nullptr) with the template's placement as its local one.
    static engine::GameObject* InstantiateTemplate(std::string_view path, engine::GameObject* parent);
    /// A copy under parent at a world position and rotation.
    static engine::GameObject* InstantiateTemplate(std::string_view path, glm::vec3 position,
                                                   glm::quat rotation, engine::GameObject* parent);

    /// Puts child under parent with an identity local placement (position 0, no rotation, scale 1),
    /// first taking parent's layer when layerFollowParent (child's own descendants keep theirs).
    /// Returns child; nullptr arguments change nothing.
    static engine::GameObject* AddChild(engine::GameObject* parent, engine::GameObject* child,
                                        bool layerFollowParent);
};

/// One named child of a view and the components fetched from it, each found once and kept. A slot
/// whose thing has been destroyed (or that found nothing) searches again on the next call. Belongs to
/// one view instance: a view made again starts with empty slots.
class ViewChild {
public:
    /// The child named name below the view's root; an empty name stands for the root itself.
    /// Holds room for the component kinds a view asks of one child, so a part first asked for in play
    /// allocates nothing.
    explicit ViewChild(std::string name) : m_name(std::move(name)) { m_parts.reserve(kPartsHeld); }

    const std::string& Name() const { return m_name; }

    /// The child object (or the root), or nullptr.
    engine::GameObject* Object(const engine::Component& view);
    /// The child's placement, or nullptr.
    engine::Transform* Placement(const engine::Component& view) {
        engine::GameObject* object = Object(view);
        return object ? &object->GetTransform() : nullptr;
    }
    /// The child's first component of kind T, or nullptr.
    template <typename T>
    T* Part(const engine::Component& view) {
        const std::type_index kind(typeid(T));
        for (auto& [slotKind, slot] : m_parts) {
            if (slotKind != kind) continue;
            if (engine::Component* cached = slot.Get()) return static_cast<T*>(cached);
            slot.Reset(Fetch<T>(view));
            return static_cast<T*>(slot.Get());
        }
        m_parts.emplace_back(kind, engine::Ref<engine::Component>(Fetch<T>(view)));
        return static_cast<T*>(m_parts.back().second.Get());
    }

private:
    static constexpr std::size_t kPartsHeld = 4;  // the most kinds any view's accessors ask of a child

    std::string m_name;
    engine::Ref<engine::GameObject> m_object;
    std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>> m_parts;

    template <typename T>
    T* Fetch(const engine::Component& view) {
        engine::GameObject* object = Object(view);
        return object ? object->GetComponent<T>() : nullptr;
    }
};
