// Renderers as data: what an object draws, with which material and colour, and whether any camera
// sees it. Drawing itself belongs to a backend that reads these; headless runs only keep the data and
// the visibility (see VisibilitySystem).
//
// Materials: SetSharedMaterial shows a material shared with whoever else shows it. OwnMaterial gives
// this renderer a private copy of what it shows, made on the first request and returned on later ones
// for as long as the renderer keeps showing it; showing another material (SetSharedMaterial) leaves
// the copy to whoever still holds it, and the next request copies afresh. A renderer whose material is
// set from code reserves blocks for two own copies (the look it keeps and the one it shows), so code
// that switches looks in play and copies them allocates nothing (see MaterialLibrary).
//
// Bounds: a sphere in the object's space. With a bounds radius set (> 0) it is centred on the object's
// origin; otherwise each kind of renderer derives it (a model from its mesh, a sprite quad from its
// size). Scaled by the object's largest world scale. Content should give the radius for the many
// renderers that never change shape (ropes): it saves looking at the mesh.
//
// Content fields (every renderer): "enabled" (true), "material" (a Material resource path, or ""),
// "color" (rgba tint, white), "boundsRadius" (0: derived). A copy made of a live renderer keeps a
// material loaded from content; a material made in code or an own copy is not carried over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

class MeshHolder;
class VisibilitySystem;

/// A sphere: centre and radius, in the space the caller says.
struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

class Renderer : public Component {
public:
    ~Renderer() override = default;

    /// The material shown, shared with every renderer that shows it; none when there is none.
    const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
    /// Shows this material (none shows none); drops the hold on any own copy.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of what it shows (see the header comment); none when it shows none.
    std::shared_ptr<Material> OwnMaterial();

    /// rgba tint over the material's colour.
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }

    float BoundsRadius() const { return m_boundsRadius; }
    /// World units before scaling; 0 lets the renderer derive its bounds.
    void SetBoundsRadius(float radius) { m_boundsRadius = radius < 0.0f ? 0.0f : radius; }
    /// The bounds in world space, as the visibility pass tests them.
    BoundingSphere WorldBounds() const;

    /// Whether some camera saw it at the last visibility pass (false for a disabled renderer).
    bool IsVisible() const { return m_visible; }

    void VisitFields(FieldVisitor& v) override;

protected:
    Renderer() = default;

    /// The bounds in the object's space when no bounds radius is set.
    virtual BoundingSphere DerivedBounds() const = 0;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class VisibilitySystem;

    /// Reserves this renderer's own-copy blocks once it is created and its material is set from code.
    void ReserveCopies();

    std::shared_ptr<Material> m_material;
    std::string m_materialPath;  // where m_material came from, for content and copies
    glm::vec4 m_color{1.0f};
    float m_boundsRadius = 0.0f;
    bool m_createdHere = false;      // OnCreated has run: the component's enabled flag is in use
    bool m_enabledByContent = true;  // the "enabled" field, applied when the component is created
    bool m_visible = false;
    bool m_materialFromCode = false;       // SetSharedMaterial was called: own copies are likely
    bool m_copiesReserved = false;         // this renderer's blocks are counted in the library's pool
    VisibilitySystem* m_system = nullptr;  // the pass that tests this renderer, while registered
    std::size_t m_slot = 0;                // place in that pass's list
};

/// What a ModelRenderer draws: the mesh of its object's MeshHolder, or a primitive of unit size
/// centred on the object's origin (see Primitives.h for their exact shapes).
enum class ModelShape { Mesh, Box, Sphere, Cylinder, Diamond };

/// Draws the mesh of the MeshHolder on its object, or a primitive shape. Without a bounds radius its
/// bounds enclose that mesh (a point when there is none) or the primitive. Content adds "shape":
/// "mesh" (the default: its object's mesh; nothing while it has none), "box", "sphere", "cylinder" or
/// "diamond"; an unknown name is reported and draws the mesh.
class ModelRenderer final : public Renderer {
public:
    ModelRenderer() = default;

    ModelShape Shape() const { return m_shape; }
    void SetShape(ModelShape shape) { m_shape = shape; }
    /// The MeshHolder on its object, or nullptr when it has none (looked up once, then remembered
    /// while it lives).
    const MeshHolder* FindMesh() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    BoundingSphere DerivedBounds() const override;

private:
    ModelShape m_shape = ModelShape::Mesh;
    mutable Ref<MeshHolder> m_mesh;
    mutable std::uint64_t m_meshRevision = 0;
    mutable BoundingSphere m_meshBounds;
    mutable bool m_meshBoundsValid = false;
};

/// Draws a named sprite on a flat quad in the object's x-y plane, centred on its origin; with
/// facesCamera the quad turns to face the camera instead, keeping the object's position and scale.
/// Without a bounds radius its bounds enclose the quad. An additive sprite adds its light to what lies
/// behind it (a glow) instead of covering it. Content adds "sprite" (a sprite name), "size" (world
/// units, [1, 1]), "facesCamera" (false) and "additive" (false).
class SpriteQuadRenderer final : public Renderer {
public:
    SpriteQuadRenderer() = default;

    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    glm::vec2 Size() const { return m_size; }
    void SetSize(glm::vec2 size) { m_size = size; }
    bool FacesCamera() const { return m_facesCamera; }
    void SetFacesCamera(bool faces) { m_facesCamera = faces; }
    bool Additive() const { return m_additive; }
    void SetAdditive(bool additive) { m_additive = additive; }

    void VisitFields(FieldVisitor& v) override;

protected:
    BoundingSphere DerivedBounds() const override;

private:
    std::string m_sprite;
    glm::vec2 m_size{1.0f};
    bool m_facesCamera = false;
    bool m_additive = false;
};

}  // namespace engine
