/*
 * Keeps what a drawn object shows and works out a world-space sphere for the visibility pass to
 * test. Fields may be read before the component is created, so the enabled flag and the copy
 * reservation wait for OnCreated, which also joins the pass; OnDestroyed undoes both the joining
 * and the reservation. WorldBounds uses the set radius or asks the subclass through DerivedBounds,
 * then applies the object's matrix. The material comes either from a content path or from code,
 * and the stored path is emptied once an own copy takes its place.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/VisibilitySystem.h"

namespace engine {

namespace {

// Signed, because OnDestroyed passes the negated count to give back what ReserveCopies added; both
// must use the same number.
constexpr std::ptrdiff_t kOwnCopiesPerRenderer = 2;

// The material library of the component's world, if it has services; made on demand unless
// `existing` (a renderer going away makes nothing).
MaterialLibrary* LibraryFor(const Component& component, bool existing = false) {
    World& world = component.GetWorld();
    return existing ? world.FindService<MaterialLibrary>() : world.TryService<MaterialLibrary>();
}

}  // namespace

// Counts as set from code even when given none, so the reservation is made in that case too.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    // Assigned in place: switching between materials (fever and back) reuses the string's storage.
    if (material) {
        m_materialPath.assign(material->ResourcePath());
    } else {
        m_materialPath.clear();
    }
    // The path had to be read above, since this move empties the parameter.
    m_material = std::move(material);
    m_materialFromCode = true;
    ReserveCopies();
}

// Called from both SetSharedMaterial and OnCreated, so whichever comes second finds both
// conditions met. The flag keeps the blocks from being counted twice; without a library it stays
// false and a later call tries again.
void Renderer::ReserveCopies() {
    if (m_copiesReserved || !m_materialFromCode || !m_createdHere) return;
    if (MaterialLibrary* library = LibraryFor(*this)) {
        library->ReserveCopies(kOwnCopiesPerRenderer);
        m_copiesReserved = true;
    }
}

std::shared_ptr<Material> Renderer::OwnMaterial() {
    if (!m_material) return nullptr;
    // The mark names the renderer a copy was made for, so a copy made for another renderer and
    // shared with this one is copied again rather than changed for both.
    if (m_material->m_copiedFor == this) return m_material;
    MaterialLibrary* library = LibraryFor(*this);
    std::shared_ptr<Material> copy = library ? library->CopyOf(*m_material) : m_material->Copy();
    copy->m_copiedFor.Reset(this);
    m_material = copy;
    // An own copy may differ from the resource, so it must not be written out under that path.
    m_materialPath.clear();
    return copy;
}

// With axis scales 1, 3 and 2 and a local radius of 0.5, the squared column lengths are 1, 9 and
// 4, so the world radius is 0.5 * 3 = 1.5. A zero radius stays a point at the transformed centre.
BoundingSphere Renderer::WorldBounds() const {
    BoundingSphere local =
        m_boundsRadius > 0.0f ? BoundingSphere{glm::vec3(0.0f), m_boundsRadius} : DerivedBounds();
    const glm::mat4& m = GetTransform().LocalToWorld();
    BoundingSphere world;
    world.center = glm::vec3(m * glm::vec4(local.center, 1.0f));
    if (local.radius > 0.0f) {
        // The largest axis scale keeps the sphere around the shape under any non-uniform scale.
        float x = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
        float y = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
        float z = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
        world.radius = local.radius * std::sqrt(std::max({x, y, z}));
    }
    return world;
}

void Renderer::VisitFields(FieldVisitor& v) {
    // Content is read before the component is attached, when its enabled flag can't be switched with
    // hooks yet: the value waits for the created hook.
    bool enabled = m_createdHere ? Enabled() : m_enabledByContent;
    v.Field("enabled", enabled);
    if (m_createdHere) {
        SetEnabled(enabled);
    } else {
        m_enabledByContent = enabled;
    }
    // The visitor gets a copy, so that a load happens only when the path really changes and a
    // material set from code survives a visit that leaves the field alone.
    std::string path = m_materialPath;
    v.Field("material", path);
    if (path != m_materialPath) {
        m_materialPath = path;
        // Content reads the fields before the renderer joins an object, so it has no world yet: the
        // material comes from the live runtime.
        m_material = Material::Load(path);
    }
    v.Field("color", m_color);
    v.Field("boundsRadius", m_boundsRadius);
    // The visitor writes the member directly, past the clamp in SetBoundsRadius, so it is repeated
    // here.
    if (m_boundsRadius < 0.0f) m_boundsRadius = 0.0f;
}

void Renderer::OnCreated() {
    // Set first: ReserveCopies below does nothing until it is true.
    m_createdHere = true;
    // Applied before joining the pass, while m_system is still null, so OnDisabled has no pass to
    // tell.
    if (!m_enabledByContent) SetEnabled(false);
    if (VisibilitySystem* system = VisibilitySystem::For(*this)) system->Add(*this);
    ReserveCopies();
}

void Renderer::OnEnabled() {
    if (m_system) m_system->SwitchedOn(*this);
}

void Renderer::OnDisabled() {
    if (m_system) m_system->SwitchedOff(*this);
}

void Renderer::OnDestroyed() {
    if (m_system) m_system->Remove(*this);
    if (m_copiesReserved) {
        if (MaterialLibrary* library = LibraryFor(*this, true))
            library->ReserveCopies(-kOwnCopiesPerRenderer);
        m_copiesReserved = false;
    }
}

namespace {

// Read in both directions by ModelRenderer::VisitFields: shape to name for the current value, name
// to shape for the new one.
struct ShapeName {
    ModelShape shape;
    const char* name;
};
constexpr ShapeName kShapeNames[] = {{ModelShape::Mesh, "mesh"},
                                     {ModelShape::Box, "box"},
                                     {ModelShape::Sphere, "sphere"},
                                     {ModelShape::Cylinder, "cylinder"},
                                     {ModelShape::Diamond, "diamond"}};

}  // namespace

// Only a found holder is remembered; an object without one is searched again on the next call, so
// a holder added later is picked up.
const MeshHolder* ModelRenderer::FindMesh() const {
    if (MeshHolder* holder = m_mesh.Get()) return holder;
    MeshHolder* holder = Owner().GetComponent<MeshHolder>();
    if (holder) {
        m_mesh.Reset(holder);
        // A new holder could carry the same revision number as the old one, so comparing revisions
        // alone might keep stale bounds.
        m_meshBoundsValid = false;
    }
    return holder;
}

void ModelRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    std::string name = "mesh";
    for (const ShapeName& entry : kShapeNames) {
        if (entry.shape == m_shape) name = entry.name;
    }
    const std::string before = name;
    v.Field("shape", name);
    // An untouched name ends here, with no search and no warning.
    if (name == before) return;
    for (const ShapeName& entry : kShapeNames) {
        if (name == entry.name) {
            m_shape = entry.shape;
            return;
        }
    }
    Log::Warning("ModelRenderer: unknown shape \"" + name +
                 "\" (expected mesh, box, sphere, cylinder or diamond); drawing the mesh");
    m_shape = ModelShape::Mesh;
}

// Mesh bounds are cached until the holder's revision changes. The centre is the middle of the box
// around the vertices, the radius the distance to the farthest one: for (0,0,0), (4,0,0) and
// (0,2,0) the centre is (2,1,0) and the radius sqrt(5), about 2.24. An empty mesh gives a point at
// the origin, which is cached as well.
BoundingSphere ModelRenderer::DerivedBounds() const {
    if (m_shape != ModelShape::Mesh) return {glm::vec3(0.0f), PrimitiveRadius(m_shape)};
    const MeshHolder* holder = FindMesh();
    if (!holder) return {};
    if (!m_meshBoundsValid || holder->Revision() != m_meshRevision) {
        const std::vector<glm::vec3>& positions = holder->GetMesh().positions;
        m_meshBounds = {};
        if (!positions.empty()) {
            glm::vec3 lo = positions.front();
            glm::vec3 hi = lo;
            for (glm::vec3 p : positions) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            m_meshBounds.center = (lo + hi) * 0.5f;
            float farthest = 0.0f;
            for (glm::vec3 p : positions)
                farthest = std::max(farthest, glm::dot(p - m_meshBounds.center, p - m_meshBounds.center));
            m_meshBounds.radius = std::sqrt(farthest);
        }
        m_meshRevision = holder->Revision();
        m_meshBoundsValid = true;
    }
    return m_meshBounds;
}

void SpriteQuadRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("sprite", m_sprite);
    v.Field("size", m_size);
    v.Field("facesCamera", m_facesCamera);
    v.Field("additive", m_additive);
}

// Half the diagonal reaches the corners however the quad is turned, so it also holds when facing
// the camera: a 3 by 4 quad gives 2.5.
BoundingSphere SpriteQuadRenderer::DerivedBounds() const {
    return {glm::vec3(0.0f), 0.5f * glm::length(m_size)};
}

}  // namespace engine
