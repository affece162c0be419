/*
 * Turns the scene seen by one camera into flat lists of batches, ribbon triangles and particle
 * quads. Gather empties the lists, fixes the view and reserves room, then runs its passes in a set
 * order: renderers are sorted into opaque and blended items, the opaque ones are laid out first in
 * the shared instance list, and the blended ones are appended behind them. Batches hold spans into
 * that list, so it must not reallocate between the two layouts. Trails and particles go to lists
 * of their own, and trails need the view to be set already.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Trail.h"
#include "engine/render/VisibilitySystem.h"

namespace engine {
namespace {

// Birth times are sums of frame steps: a grid of 1/240 s puts every frame's births (at 60 or even
// 120 frames a second) in one cell, far from the cell's edges, whatever the rounding of the sums.
constexpr double kBirthCellsPerSecond = 240.0;
// Room held from the start for ribbons and particles: a few trails and emitters at once.
constexpr std::size_t kRibbonVerticesHeld = 1024;
// Room for an image's resource path in every batch, so a batch taking a longer name than it held
// before allocates nothing.
constexpr std::size_t kImageNameHeld = 64;
constexpr std::size_t kParticlesHeld = 1024;
constexpr std::size_t kStrandPointsHeld = 256;

// Folds the text into 64 bits one byte at a time; the unsigned char keeps bytes above 127 from
// being sign-extended before the xor. The result seeds an emitter's particle directions, so it
// must depend on the text alone.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A strong 64-bit mix, so neighbouring birth cells give unrelated directions.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Keeps the top 24 bits, as many as a float's significand holds, so the conversion is exact and
// the result stays below 1.
float UnitFloat(std::uint64_t bits) {
    return static_cast<float>(bits >> 40) / static_cast<float>(1 << 24);
}

// A uniform height and a uniform angle around the axis give points spread evenly over the unit
// sphere, with no crowding at the poles. The angle comes from a second mix of the same hash so
// that it does not follow the height. The max keeps the square root's argument from going below
// zero.
glm::vec3 DirectionFromHash(std::uint64_t h) {
    const float z = UnitFloat(h) * 2.0f - 1.0f;
    const float around = UnitFloat(Mix(h)) * 2.0f * std::numbers::pi_v<float>;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(around), z, r * std::sin(around)};
}

// Mesh leaves the switch for the final return, which also gives a value outside the listed shapes
// a result.
Geometry GeometryOf(ModelShape shape) {
    switch (shape) {
        case ModelShape::Box:
            return Geometry::Box;
        case ModelShape::Sphere:
            return Geometry::Sphere;
        case ModelShape::Cylinder:
            return Geometry::Cylinder;
        case ModelShape::Diamond:
            return Geometry::Diamond;
        case ModelShape::Mesh:
            break;
    }
    return Geometry::Mesh;
}

// The list of cameras is in ascending depth, so the fallback is the active camera with the lowest
// depth.
const Camera* ViewCamera() {
    if (const Camera* main = Camera::Main()) return main;
    const std::vector<Camera*>& all = Camera::All();
    return all.empty() ? nullptr : all.front();
}

}  // namespace

namespace {

// Meshes are hashed by address and images by content, which agrees with how BatchKey compares
// them: equal keys must hash equally or one batch would be split in two. The final mix matters
// because FindSlot uses just the low bits.
std::size_t HashKey(Geometry geometry, const Mesh* mesh, std::string_view image) {
    std::size_t h = std::hash<const void*>()(mesh);
    h ^= std::hash<std::string_view>()(image) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return Mix(h ^ static_cast<std::size_t>(geometry));
}

}  // namespace

// Empties the lists but keeps their capacity. Batches move to m_spare instead of being destroyed,
// so their image strings can be filled again without allocating.
void DrawList::Clear() {
    m_hasView = false;
    // Spares are taken from the back: put back last first, so that each batch of the next frame gets
    // the list of the batch in its place now, whose capacity most likely fits.
    for (std::vector<DrawBatch>* list : {&m_blended, &m_opaque}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            // The span would outlive the instances it points at, and a spare still holding its
            // mesh would keep that mesh data alive after its last holder is gone.
            it->instances = {};
            it->mesh.reset();
            m_spare.push_back(std::move(*it));
        }
        list->clear();
    }
    // A new stamp empties the index without touching it; at wrap-around every slot is cleared once.
    if (++m_stamp == 0) {
        for (IndexSlot& slot : m_opaqueIndex)
            slot.stamp = 0;
        // Stamp 0 marks a slot that was never used, so a live frame must not have it.
        m_stamp = 1;
    }
    m_blendedItems.clear();
    m_opaqueItems.clear();
    m_opaqueFill.clear();
    m_opaqueNear.clear();
    m_opaqueOrder.clear();
    m_instances.clear();
    m_ribbons.clear();
    m_particles.clear();
}

std::size_t DrawList::InstanceCount() const {
    std::size_t n = 0;
    for (const DrawBatch& b : m_opaque)
        n += b.instances.size();
    for (const DrawBatch& b : m_blended)
        n += b.instances.size();
    return n;
}

// The renderer passes depend on their order: PlaceOpaque needs the items GatherRenderers
// collected, and MergeBlended appends after the instances PlaceOpaque has written.
void DrawList::Gather(Runtime& runtime) {
    Clear();
    const Camera* camera = ViewCamera();
    // A camera that belongs to another world counts as no camera: the list stays as Clear left it,
    // without a view.
    if (!camera || &camera->GetWorld() != &runtime.GetWorld()) return;
    m_hasView = true;
    const Transform& t = camera->GetTransform();
    m_view.viewProjection = camera->Projection() * camera->WorldToCamera();
    m_view.position = t.Position();
    m_view.right = t.Right();
    m_view.up = t.Up();
    m_view.forward = t.Forward();
    m_view.tanHalfFov = glm::vec2(0.0f);
    if (!camera->Orthographic()) {
        // For a 60 degree field of view tanY is tan(30°), about 0.577; at an aspect of 16:9 the
        // horizontal tangent is then about 1.026.
        float tanY = std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
        m_view.tanHalfFov = {tanY * camera->Aspect(), tanY};
    }
    const VisibilitySystem* visibility = runtime.FindService<VisibilitySystem>();
    // This has to come before the gathering. MergeBlended enlarges m_instances after the opaque
    // batches already point into it, and the room for one instance per renderer is what keeps
    // those spans valid.
    Reserve(visibility ? visibility->Renderers().size() : 0);
    GatherRenderers(runtime, *camera);
    PlaceOpaque();
    MergeBlended();
    GatherTrails(runtime.GetWorld());
    GatherParticles(runtime.GetWorld());
}

void DrawList::Reserve(std::size_t renderers) {
    // Each renderer is at most one instance and one batch. The room grows by half again whenever the
    // renderers outgrow it, so a level making a few more things as it plays does not regrow it each
    // time.
    if (renderers <= m_reservedFor) return;
    // With 100 renderers the room becomes 100 + 50 + 64 = 214, and nothing is reserved again until
    // there are more than 214.
    renderers += renderers / 2 + 64;
    m_reservedFor = renderers;
    m_opaqueItems.reserve(renderers);
    m_blendedItems.reserve(renderers);
    m_instances.reserve(renderers);
    m_opaqueFill.reserve(renderers);
    m_opaqueNear.reserve(renderers);
    m_opaqueOrder.reserve(renderers);
    m_opaque.reserve(renderers);
    m_blended.reserve(renderers);
    m_spare.reserve(renderers);
    m_ribbons.reserve(kRibbonVerticesHeld);
    m_particles.reserve(kParticlesHeld);
    m_strandPoints.reserve(kStrandPointsHeld);
    m_strandAlphas.reserve(kStrandPointsHeld);
}

// Takes a batch from the spares if there is one and appends it to the given list. A spare still
// carries its old values, so each field but the instances, which Clear has emptied, is set again
// here. The returned reference holds until that list next grows or is reordered.
DrawBatch& DrawList::NewBatch(std::vector<DrawBatch>& into, Geometry geometry,
                              const std::shared_ptr<const Mesh>* mesh, std::string_view image, bool lit) {
    if (m_spare.empty()) {
        into.emplace_back();
    } else {
        into.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
    }
    DrawBatch& batch = into.back();
    batch.geometry = geometry;
    if (mesh) {
        batch.mesh = *mesh;
    } else {
        batch.mesh.reset();
    }
    if (batch.image.capacity() < kImageNameHeld) batch.image.reserve(kImageNameHeld);
    batch.image.assign(image);
    batch.lit = lit;
    batch.additive = false;
    batch.twoSided = geometry == Geometry::Quad;
    return batch;
}

// Probes linearly from the key's hash, wrapping at the end through the mask, which works because
// the index's length is a power of two. A slot with an old stamp counts as free and ends the
// search. The loop has no other exit, so the index must be non-empty and keep a free slot;
// AddOpaque sees to both before calling.
DrawList::IndexSlot& DrawList::FindSlot(const BatchKey& key) {
    const std::size_t mask = m_opaqueIndex.size() - 1;
    for (std::size_t i = HashKey(key.geometry, key.mesh, key.image) & mask;; i = (i + 1) & mask) {
        IndexSlot& slot = m_opaqueIndex[i];
        if (slot.stamp != m_stamp || slot.key == key) return slot;
    }
}

void DrawList::GrowIndex() {
    std::vector<IndexSlot> old = std::move(m_opaqueIndex);
    // The first growth makes 64 slots and later ones double, which keeps the length a power of two
    // for FindSlot's mask.
    m_opaqueIndex.assign(std::max<std::size_t>(64, old.size() * 2), IndexSlot{});
    for (const IndexSlot& slot : old) {
        // Slots have to be inserted afresh, since a longer mask changes where a key belongs. Slots
        // of earlier frames are dropped on the way.
        if (slot.stamp == m_stamp) FindSlot(slot.key) = slot;
    }
}

void DrawList::AddOpaque(Geometry geometry, const std::shared_ptr<const Mesh>* mesh, std::string_view image,
                         const DrawInstance& instance) {
    // Keeps the index at most half full, counting a batch that may be added now: with 64 slots it
    // grows once 32 batches exist. Growing must come before FindSlot, whose reference would not
    // survive it.
    if ((m_opaque.size() + 1) * 2 > m_opaqueIndex.size()) GrowIndex();
    // The key's image views the material's or sprite's own string: no hook runs during the gathering,
    // so it outlives the index, which is emptied at the next one.
    const BatchKey key{geometry, mesh ? mesh->get() : nullptr, image};
    IndexSlot& slot = FindSlot(key);
    if (slot.stamp != m_stamp) {
        // The batch's number is read before NewBatch appends it, so it is the place the batch is
        // about to take. m_opaqueFill and m_opaqueNear get an entry at the same moment and stay
        // parallel to m_opaque.
        slot = {key, static_cast<std::uint32_t>(m_opaque.size()), m_stamp};
        NewBatch(m_opaque, geometry, mesh, image, true);
        m_opaqueFill.push_back(0);
        m_opaqueNear.push_back(std::numeric_limits<float>::max());
    }
    // Depth is measured at the instance's origin, the translation column of its matrix, along the
    // view direction; it is negative behind the camera.
    const float depth = glm::dot(glm::vec3(instance.model[3]) - m_view.position, m_view.forward);
    ++m_opaqueFill[slot.batch];
    m_opaqueNear[slot.batch] = std::min(m_opaqueNear[slot.batch], depth);
    m_opaqueItems.push_back({slot.batch, depth, static_cast<std::uint32_t>(m_opaqueItems.size()), instance});
}

// Works in three steps: rank the batches by nearest depth, move batches and counts into that
// order, then sort the items and copy their instances out. For nearest depths 5, 2, 9 the order is
// 1, 0, 2, so old batch 0 takes place 1 and old batch 1 takes place 0.
void DrawList::PlaceOpaque() {
    // The batches nearest first (ties in the order first met), then renumbered in that order.
    const auto batches = static_cast<std::uint32_t>(m_opaque.size());
    for (std::uint32_t b = 0; b < batches; ++b)
        m_opaqueOrder.push_back(b);
    std::sort(m_opaqueOrder.begin(), m_opaqueOrder.end(), [this](std::uint32_t a, std::uint32_t b) {
        return m_opaqueNear[a] != m_opaqueNear[b] ? m_opaqueNear[a] < m_opaqueNear[b] : a < b;
    });
    // m_opaqueNear now serves as each old batch's new place.
    for (std::uint32_t k = 0; k < batches; ++k)
        m_opaqueNear[m_opaqueOrder[k]] = static_cast<float>(k);
    for (OpaqueItem& item : m_opaqueItems)
        item.batch = static_cast<std::uint32_t>(m_opaqueNear[item.batch]);
    // The batches themselves into their new places (m_opaqueOrder now: each old batch's new place),
    // swapping each into place in turn; the counts go along.
    for (std::uint32_t b = 0; b < batches; ++b)
        m_opaqueOrder[b] = static_cast<std::uint32_t>(m_opaqueNear[b]);
    for (std::uint32_t i = 0; i < batches; ++i) {
        // Each swap puts the batch now at i into its final place j, so the loop ends once the
        // right one has arrived at i. The counts and the places must be swapped together with the
        // batches to keep describing them.
        while (m_opaqueOrder[i] != i) {
            const std::uint32_t j = m_opaqueOrder[i];
            std::swap(m_opaque[i], m_opaque[j]);
            std::swap(m_opaqueFill[i], m_opaqueFill[j]);
            std::swap(m_opaqueOrder[i], m_opaqueOrder[j]);
        }
    }
    // Near to far within each batch; equal depths keep the order they were gathered in.
    std::sort(m_opaqueItems.begin(), m_opaqueItems.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        if (a.batch != b.batch) return a.batch < b.batch;
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    // The list gets its size before any span is made, because the spans take their addresses from
    // its data.
    m_instances.resize(m_opaqueItems.size());
    std::uint32_t start = 0;
    for (std::uint32_t b = 0; b < batches; ++b) {
        const std::uint32_t count = m_opaqueFill[b];
        // Sorting by batch made each batch's items one run, so a running sum of the counts finds
        // the starts: counts of 3 and 2 give runs starting at 0 and 3.
        m_opaque[b].instances = {m_instances.data() + start, count};
        start += count;
    }
    for (std::size_t i = 0; i < m_opaqueItems.size(); ++i)
        m_instances[i] = m_opaqueItems[i].instance;
}

// Resolves colour, image, geometry and matrix for each visible renderer, then sends it to
// AddOpaque or to the blended items. Renderers that are neither models nor sprite quads are
// skipped, as is anything whose final alpha is zero or less.
void DrawList::GatherRenderers(Runtime& runtime, const Camera& camera) {
    const VisibilitySystem* visibility = runtime.FindService<VisibilitySystem>();
    if (!visibility) return;
    const glm::quat cameraRotation = camera.GetTransform().Rotation();
    for (const Renderer* renderer : visibility->Renderers()) {
        if (!renderer || !renderer->IsVisible() || !renderer->IsActiveAndEnabled()) continue;
        const Material* material = renderer->SharedMaterial().get();
        DrawInstance instance;
        instance.color = renderer->Color();
        std::string_view image;
        if (material) {
            instance.color *= material->Color();
            image = material->Texture();
        }
        if (instance.color.w <= 0.0f) continue;
        const Transform& t = renderer->GetTransform();
        Geometry geometry = Geometry::Quad;
        const std::shared_ptr<const Mesh>* mesh = nullptr;
        bool lit = true;
        bool additive = false;
        if (const auto* model = dynamic_cast<const ModelRenderer*>(renderer)) {
            geometry = GeometryOf(model->Shape());
            if (geometry == Geometry::Mesh) {
                const MeshHolder* holder = model->FindMesh();
                if (!holder || holder->GetMesh().indices.empty()) continue;
                // Points at the holder's own shared pointer, so the owner count changes just when
                // a batch takes the mesh, not for each instance.
                mesh = &holder->SharedMesh();
            }
            instance.model = t.LocalToWorld();
        } else if (const auto* sprite = dynamic_cast<const SpriteQuadRenderer*>(renderer)) {
            if (!sprite->Sprite().empty()) image = sprite->Sprite();
            lit = false;
            additive = sprite->Additive();
            const glm::vec2 size = sprite->Size();
            if (sprite->FacesCamera()) {
                const glm::vec3 scale = t.LossyScale();
                // The camera's rotation replaces the object's own, so the quad stays parallel to
                // the screen; just the object's position and its x and y scale are kept.
                instance.model =
                    glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(cameraRotation) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(size.x * scale.x, size.y * scale.y, 1.0f));
            } else {
                instance.model = t.LocalToWorld() * glm::scale(glm::mat4(1.0f), glm::vec3(size, 1.0f));
            }
        } else {
            continue;
        }
        // Sprites are unlit and so are blended even at full alpha; a model joins them once its
        // alpha drops below 1.
        if (lit && instance.color.w >= 1.0f) {
            AddOpaque(geometry, mesh, image, instance);
            continue;
        }
        const float depth = glm::dot(glm::vec3(instance.model[3]) - m_view.position, m_view.forward);
        m_blendedItems.push_back(
            {depth, m_blendedItems.size(), geometry, mesh, image, lit, additive, instance});
    }
}

// Sorts far to near, then starts a new batch wherever an item differs from the one before it.
// Equal looks that are not neighbours stay apart, since merging them would break the depth order:
// A at 9, B at 7 and A at 5 make three batches.
void DrawList::MergeBlended() {
    // Equal depths keep the order they were gathered in, so a frame draws the same way every run (a
    // stable sort, without the buffer a stable sort asks for).
    std::sort(m_blendedItems.begin(), m_blendedItems.end(), [](const BlendedItem& a, const BlendedItem& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    const std::size_t opaque = m_instances.size();
    m_instances.resize(opaque + m_blendedItems.size());
    DrawBatch* last = nullptr;
    std::size_t at = opaque;
    std::size_t start = opaque;
    for (const BlendedItem& item : m_blendedItems) {
        const Mesh* mesh = item.mesh ? item.mesh->get() : nullptr;
        if (!last || last->geometry != item.geometry || last->mesh.get() != mesh ||
            last->image != item.image || last->lit != item.lit || last->additive != item.additive) {
            // The finished batch gets its span before NewBatch runs, because appending to
            // m_blended may move the batches and leave this pointer dangling.
            if (last) last->instances = {m_instances.data() + start, at - start};
            last = &NewBatch(m_blended, item.geometry, item.mesh, item.image, item.lit);
            last->additive = item.additive;
            start = at;
        }
        m_instances[at++] = item.instance;
    }
    // The loop closes a batch when the next one starts, so the last one is closed here.
    if (last) last->instances = {m_instances.data() + start, at - start};
}

// Splits each trail's points into strands at the startsStrand marks and builds a strip of quads
// per strand, so separate strands are not joined. A strand with a single point gives no quad.
void DrawList::GatherTrails(const World& world) {
    const double now = world.GetTime().time;
    std::vector<glm::vec3>& points = m_strandPoints;
    std::vector<float>& alphas = m_strandAlphas;
    for (const Trail* trail : Trail::Live()) {
        if (&trail->GetWorld() != &world || !trail->IsActiveAndEnabled() || trail->Time() <= 0.0f) continue;
        const std::vector<Trail::Point>& all = trail->Points();
        const float halfWidth = trail->Width() * 0.5f;
        std::size_t begin = 0;
        while (begin < all.size()) {
            std::size_t end = begin + 1;
            while (end < all.size() && !all[end].startsStrand)
                ++end;
            points.clear();
            alphas.clear();
            for (std::size_t i = begin; i < end; ++i) {
                // For a trail time of 2 seconds, a point left 0.5 seconds ago has age 0.25 and
                // alpha 0.75.
                const float age = static_cast<float>(now - all[i].born) / trail->Time();
                points.push_back(all[i].position);
                alphas.push_back(std::clamp(1.0f - age, 0.0f, 1.0f));
            }
            // The newest strand reaches up to the object itself, which is up to minVertexDistance past
            // the last point it left.
            const glm::vec3 head = trail->GetTransform().Position();
            // The length test avoids a last segment of almost no length when the object still sits
            // on its newest point.
            if (end == all.size() && trail->IsEmitting() && glm::length(head - points.back()) > 1e-4f) {
                points.push_back(head);
                alphas.push_back(1.0f);
            }
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                glm::vec3 side[2];
                for (int k = 0; k < 2; ++k) {
                    const std::size_t at = i + static_cast<std::size_t>(k);
                    // The direction at a point runs from its previous to its next neighbour, or
                    // along the one segment at a strand's end. Two segments meeting at a point
                    // thus compute the same side vector there, and the ribbon has no gap at bends.
                    const glm::vec3 along =
                        points[std::min(at + 1, points.size() - 1)] - points[at > 0 ? at - 1 : 0];
                    glm::vec3 across = glm::cross(along, m_view.position - points[at]);
                    const float len = glm::length(across);
                    // A segment pointing straight at the camera, or one of no length, has no
                    // usable cross product; the camera's right vector stands in and avoids a
                    // division by nearly zero.
                    side[k] = (len > 1e-6f ? across / len : m_view.right) * halfWidth;
                }
                const glm::vec4 c0(glm::vec3(trail->Color()), trail->Color().w * alphas[i]);
                const glm::vec4 c1(glm::vec3(trail->Color()), trail->Color().w * alphas[i + 1]);
                const RibbonVertex l0{points[i] - side[0], c0};
                const RibbonVertex r0{points[i] + side[0], c0};
                const RibbonVertex l1{points[i + 1] - side[1], c1};
                const RibbonVertex r1{points[i + 1] + side[1], c1};
                // Two triangles per segment, sharing the diagonal from l0 to r1.
                m_ribbons.insert(m_ribbons.end(), {l0, r0, r1, l0, r1, l1});
            }
            begin = end;
        }
    }
}

// Derives each particle's look from its age alone, with no state kept between frames. Positions
// start from the emitter's present position, so particles already in flight move along with it.
void DrawList::GatherParticles(const World& world) {
    const double now = world.GetTime().time;
    for (const ParticleEmitter* emitter : ParticleEmitter::Live()) {
        if (&emitter->GetWorld() != &world || !emitter->IsActiveAndEnabled() || emitter->Lifetime() <= 0.0f)
            continue;
        const glm::vec3 origin = emitter->GetTransform().Position();
        const std::uint64_t seed = Fnv1a(emitter->Owner().Name());
        std::int64_t lastCell = 0;
        std::uint64_t inCell = 0;
        bool first = true;
        for (float age : emitter->Ages()) {
            // Time and age advance together, so their difference, the birth time, stays the same:
            // at time 2.0 an age of 0.5 gives cell 360, and so it does in the following frames.
            // The direction hashed from it therefore holds for the particle's whole life.
            const auto cell = static_cast<std::int64_t>(
                std::llround((now - static_cast<double>(age)) * kBirthCellsPerSecond));
            // Numbers the particles of one birth cell as they come, so that a burst born in a
            // single frame spreads out instead of flying in one direction. This counts on
            // particles of equal age being neighbours in the list.
            inCell = (!first && cell == lastCell) ? inCell + 1 : 0;
            lastCell = cell;
            first = false;
            const std::uint64_t h =
                Mix(seed ^ Mix(static_cast<std::uint64_t>(cell) * 0x9e3779b97f4a7c15ull + inCell));
            const float life = std::clamp(age / emitter->Lifetime(), 0.0f, 1.0f);
            ParticleQuad quad;
            quad.position = origin + DirectionFromHash(h) * (emitter->Speed() * age);
            // The size falls to 40% at the end of life while the alpha reaches 0; halfway they are
            // at 70% and 50%.
            quad.size = emitter->Size() * (1.0f - 0.6f * life);
            quad.color = emitter->Color();
            quad.color.w *= 1.0f - life;
            m_particles.push_back(quad);
        }
    }
}

}  // namespace engine
