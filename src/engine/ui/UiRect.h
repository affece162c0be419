// Rectangle placement of an interface object: where its rectangle sits inside its parent's rectangle,
// and the Transform that follows from it.
//
// Units are canvas units (the canvas's reference resolution; see Canvas.h). A rect's local space is its
// object's Transform space: the origin is the pivot, x right, y up. Inside the parent's rectangle:
//   anchor points   = the parent rectangle's points at anchorMin and anchorMax (0..1 of its width and
//                     height, from its bottom-left corner)
//   size of the rect = (anchorMax - anchorMin) * parent size + size   (so with anchorMin == anchorMax,
//                      `size` is the size; with stretched anchors it is what is added to their span)
//   local position  = the point at `pivot` between the two anchor points + anchoredPosition
// A parent without a rect counts as a rectangle of zero size at its origin: anchors then collapse onto
// it, and the anchored position is the local position.
//
// The rect owns the x and y of its object's local position; z, rotation and scale stay the Transform's
// (scale shrinks the drawn rectangle and its children around the pivot; it does not change `size`).
// Who wins when both move, the rule that lets tweens and code move interface objects like any other:
// - A setter of the rect (and RebuildLayout after a parent changed) moves the Transform at once.
// - A Transform moved by anything else (a tween, game code, a reparenting that keeps the world
//   placement) is taken back into the anchored position at the next sync, and the rect does not move
//   it back. The interface pass syncs every canvas's tree at the start of each frame and before drawing.
// - When a rect is created it places its Transform: a template node's own x and y do not count.
//
// Content fields: "anchorMin" ([0.5, 0.5]), "anchorMax" ([0.5, 0.5]), "pivot" ([0.5, 0.5]),
// "anchoredPosition" ([0, 0]), "size" ([100, 100]).
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;

/// An axis-aligned rectangle in some local space: its bottom-left corner and its size.
struct LocalRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    /// Edges count as inside.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class UiRect final : public Component {
public:
    UiRect() = default;

    glm::vec2 AnchorMin() const { return m_anchorMin; }
    glm::vec2 AnchorMax() const { return m_anchorMax; }
    glm::vec2 Pivot() const { return m_pivot; }
    /// Offset of the pivot from the anchors' reference point, canvas units. Reflects moves of the
    /// Transform by others once they are synced (see the header comment).
    glm::vec2 AnchoredPosition() const { return m_anchoredPosition; }
    /// The `size` field: the size when the anchors meet, the growth over their span otherwise.
    glm::vec2 Size() const { return m_size; }

    // Each setter moves this object's Transform and re-lays out the subtree at once.
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);

    /// The resolved size in canvas units (anchors applied against the parent's rectangle now).
    glm::vec2 RectSize() const;
    /// The rectangle in this object's local space: from -pivot * size to (1 - pivot) * size.
    LocalRect Rect() const;
    /// The rectangle's corners in the world: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners() const;

    /// The rect of the parent object, or nullptr when the parent has none (or there is no parent).
    UiRect* ParentRect() const;

    /// Takes a Transform moved by others into the anchored position, or else moves the Transform to
    /// where the rect says if that changed. The per-frame sync and RebuildLayout call it; tests and
    /// drawing code may too.
    void Sync();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreated() override;

private:
    friend class Canvas;
    friend void RebuildLayout(UiRect& root);

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_size{100.0f};
    // The local x and y this rect last gave its Transform: a different value there means someone
    // else moved it.
    glm::vec2 m_written{0.0f};
    bool m_placed = false;

    // The parent object's rect (nullptr: none) and that rect's RectSize (zero without one).
    struct Parent {
        const UiRect* rect = nullptr;
        glm::vec2 size{0.0f};
    };
    /// The parent as looked up now.
    Parent Above() const;
    /// RectSize, given the parent.
    glm::vec2 RectSize(Parent parent) const;
    /// The point the anchored position is measured from, in the parent's local space.
    glm::vec2 AnchorReference(Parent parent) const;
    /// Moves the Transform to the rect's placement whatever it holds now.
    void Place();
    /// Sync, given the parent.
    void Sync(Parent parent);
    /// Sync and Place of a rect no canvas drives.
    void SyncFree(Parent parent);
    void PlaceFree(Parent parent);
    /// Syncs every rect below this one, parents first.
    void SyncTree();
    static void SyncBelow(GameObject& object, Parent parent);
    /// After one of this rect's own settings changed.
    void Changed();
    Canvas* DrivingCanvas() const;
};

/// Recomputes the placement of root and every rect below it now, parents before children (each one
/// as UiRect::Sync does). For code that reads placements right after changing sizes.
void RebuildLayout(UiRect& root);

}  // namespace engine
