#include "engine/ui/UiRect.h"

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Every rect below object, parents before children; plain objects in between are walked through. The
// walk hands each rect its parent's rect and size: syncing a rect changes nothing of its parent's, so
// they are what the rect would look up itself, without a lookup per ancestor.
void UiRect::SyncBelow(GameObject& object, Parent parent) {
    for (const auto& child : object.Children()) {
        Parent own;
        if (UiRect* rect = child->GetComponent<UiRect>()) {
            rect->Sync(parent);
            own = {rect, rect->RectSize(parent)};
        }
        SyncBelow(*child, own);
    }
}

UiRect::Parent UiRect::Above() const {
    const UiRect* rect = ParentRect();
    return {rect, rect ? rect->RectSize() : glm::vec2(0.0f)};
}

void UiRect::SetAnchorMin(glm::vec2 anchor) {
    m_anchorMin = anchor;
    Changed();
}

void UiRect::SetAnchorMax(glm::vec2 anchor) {
    m_anchorMax = anchor;
    Changed();
}

void UiRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
    Changed();
}

void UiRect::SetPivot(glm::vec2 pivot) {
    m_pivot = pivot;
    Changed();
}

void UiRect::SetAnchoredPosition(glm::vec2 position) {
    m_anchoredPosition = position;
    Changed();
}

void UiRect::SetSize(glm::vec2 size) {
    m_size = size;
    Changed();
}

UiRect* UiRect::ParentRect() const {
    GameObject* parent = Owner().Parent();
    return parent ? parent->GetComponent<UiRect>() : nullptr;
}

glm::vec2 UiRect::RectSize() const {
    const UiRect* parent = ParentRect();
    return RectSize({parent, parent ? parent->RectSize() : glm::vec2(0.0f)});
}

glm::vec2 UiRect::RectSize(Parent parent) const {
    return (m_anchorMax - m_anchorMin) * parent.size + m_size;
}

LocalRect UiRect::Rect() const {
    glm::vec2 size = RectSize();
    return {-m_pivot * size, size};
}

std::array<glm::vec3, 4> UiRect::WorldCorners() const {
    LocalRect r = Rect();
    glm::vec2 lo = r.min;
    glm::vec2 hi = r.Max();
    const Transform& t = GetTransform();
    return {t.TransformPoint({lo.x, lo.y, 0.0f}), t.TransformPoint({lo.x, hi.y, 0.0f}),
            t.TransformPoint({hi.x, hi.y, 0.0f}), t.TransformPoint({hi.x, lo.y, 0.0f})};
}

glm::vec2 UiRect::AnchorReference(Parent parent) const {
    if (!parent.rect) return glm::vec2(0.0f);
    // The parent's Rect(), from its size as handed.
    const LocalRect area{-parent.rect->m_pivot * parent.size, parent.size};
    glm::vec2 lo = area.min + m_anchorMin * area.size;
    glm::vec2 hi = area.min + m_anchorMax * area.size;
    return lo + (hi - lo) * m_pivot;
}

Canvas* UiRect::DrivingCanvas() const {
    return Owner().GetComponent<Canvas>();
}

void UiRect::Place() {
    if (Canvas* canvas = DrivingCanvas()) {
        canvas->Place(*this);
        return;
    }
    PlaceFree(Above());
}

void UiRect::PlaceFree(Parent parent) {
    Transform& t = GetTransform();
    glm::vec3 local = t.LocalPosition();
    glm::vec2 want = AnchorReference(parent) + m_anchoredPosition;
    if (glm::vec2(local) != want) t.SetLocalPosition({want.x, want.y, local.z});
    m_written = want;
    m_placed = true;
}

void UiRect::Sync() {
    if (Canvas* canvas = DrivingCanvas()) {
        canvas->Place(*this);
        return;
    }
    SyncFree(Above());
}

void UiRect::Sync(Parent parent) {
    if (Canvas* canvas = DrivingCanvas()) {
        canvas->Place(*this);
        return;
    }
    SyncFree(parent);
}

void UiRect::SyncFree(Parent parent) {
    glm::vec2 local(GetTransform().LocalPosition());
    if (m_placed && local != m_written) {
        // Moved by someone else since we last placed it: that move stands.
        m_anchoredPosition = local - AnchorReference(parent);
        m_written = local;
        return;
    }
    PlaceFree(parent);
}

void UiRect::SyncTree() {
    // The children's parent is the object's rect as they would look it up, which is this one unless
    // this one is on its way out.
    const UiRect* rect = Owner().GetComponent<UiRect>();
    SyncBelow(Owner(), {rect, rect ? rect->RectSize() : glm::vec2(0.0f)});
}

void UiRect::Changed() {
    Place();
    SyncTree();
}

void UiRect::OnCreated() {
    Place();
}

void UiRect::VisitFields(FieldVisitor& v) {
    // A copy of a live rect carries where its object stands now, moves by others included.
    if (m_placed) Sync();
    v.Field("anchorMin", m_anchorMin);
    v.Field("anchorMax", m_anchorMax);
    v.Field("pivot", m_pivot);
    v.Field("anchoredPosition", m_anchoredPosition);
    v.Field("size", m_size);
}

void RebuildLayout(UiRect& root) {
    root.Sync();
    root.SyncTree();
}

}  // namespace engine
