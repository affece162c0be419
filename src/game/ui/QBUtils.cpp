/*
 * Finds scene objects by name, copies templates into the world and backs the cached child lookup
 * of the views. The template overloads differ just in the placement they pass to Copy, and
 * ViewChild::Object runs the recursive name search when its cached object is gone.
 */
#include "game/ui/QBUtils.h"

#include "engine/Runtime.h"
#include "engine/content/Content.h"

engine::GameObject* QBUtils::FindObjectByName(const engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (const auto& child : parent->Children()) {
        if (child->Name() == name) return child.get();
    }
    return nullptr;
}

engine::GameObject* QBUtils::FindObjectByNameInAllChildren(const engine::GameObject* parent,
                                                           std::string_view name) {
    // This is not a full search by depth: direct children come first, but then the first child's
    // whole subtree is finished before the second's. With A/B/x and C/x below parent, the x under
    // B is returned although the other is nearer.
    if (engine::GameObject* direct = FindObjectByName(parent, name)) return direct;
    if (!parent) return nullptr;
    for (const auto& child : parent->Children()) {
        if (engine::GameObject* found = FindObjectByNameInAllChildren(child.get(), name)) return found;
    }
    return nullptr;
}

namespace {

engine::GameObject* Copy(std::string_view path, const engine::Placement& placement) {
    engine::Runtime& runtime = engine::Runtime::Current();
    const engine::Template* tmpl = runtime.GetContent().LoadTemplate(path);
    if (!tmpl) return nullptr;
    return runtime.GetContent().Instantiate(runtime.GetWorld(), *tmpl, placement);
}

}  // namespace

engine::GameObject* QBUtils::InstantiateTemplate(std::string_view path) {
    return Copy(path, engine::Placement::Own());
}

engine::GameObject* QBUtils::InstantiateTemplate(std::string_view path, engine::GameObject* parent) {
    return Copy(path, engine::Placement::Under(parent));
}

engine::GameObject* QBUtils::InstantiateTemplate(std::string_view path, glm::vec3 position,
                                                 glm::quat rotation, engine::GameObject* parent) {
    return Copy(path, engine::Placement::At(position, rotation, parent));
}

engine::GameObject* QBUtils::AddChild(engine::GameObject* parent, engine::GameObject* child,
                                      bool layerFollowParent) {
    if (!parent || !child) return child;
    if (layerFollowParent) child->SetLayer(parent->Layer());
    child->SetParent(parent, false);
    engine::Transform& placement = child->GetTransform();
    // The local values are relative to the parent, so they are set after the new parent is in
    // place.
    placement.SetLocalScale(glm::vec3(1.0f));
    placement.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    placement.SetLocalPosition(glm::vec3(0.0f));
    return child;
}

// While the cached object lives, its name and place are not checked again, so a renamed child is
// still returned. The empty name needs its own case because the search never compares the root.
engine::GameObject* ViewChild::Object(const engine::Component& view) {
    if (engine::GameObject* cached = m_object.Get()) return cached;
    engine::GameObject& root = view.Owner();
    m_object.Reset(m_name.empty() ? &root : QBUtils::FindObjectByNameInAllChildren(&root, m_name));
    return m_object.Get();
}
