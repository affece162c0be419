// What one frame of the 3D picture is made of, gathered from the scene's render data without any
// graphics API, so that a backend only uploads and draws it and tests can read it headless.
//
// Gathering rules:
// - The view is the main camera's (else the first active camera's); without a camera the list holds
//   no view and nothing to draw.
// - A renderer is drawn when it is active and enabled and the visibility pass saw it this frame. Its
//   colour is its material's colour (white without one) times its tint; an image is the sprite's
//   name, else the material's texture.
// - Opaque things sharing a geometry and an image are one instanced batch. Batches come nearest first
//   (by their nearest instance) and each batch's instances near to far, so that a depth-tested
//   drawing covers the near pixels first and skips the hidden ones.
//   Sprites, and anything whose colour has alpha below 1, are blended: they come after the opaque
//   batches, sorted far to near, neighbours with the same geometry, image and blending (additive
//   sprites add, the rest cover) merged into one batch.
// - Trails become camera-facing ribbons, fading from the newest point to the oldest.
// - Particles get their looks here (the emitter keeps only their ages): each flies straight out of
//   its emitter at the emitter's speed in a direction of its own, shrinking and fading over its
//   lifetime. Directions come from a hash of the particle's birth time and the emitter's name, so a
//   run draws the same particles every time.
//
// - Meshes batch by their data: every holder of one shared mesh (every copy of a template) draws in
//   one batch.
//
// Cost: the gathering walks the visibility pass's renderer list, the live trails and the live
// emitters, never the whole scene. Every batch's instances lie in one list of the draw list's (opaque
// batches first, then blended ones, each batch's run in one piece), which holds room for one instance
// per renderer the visibility pass has; that and the batch lists, the batch index and the scratch
// lists keep their capacity from frame to frame, so a frame allocates nothing once its level is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
struct Mesh;
class Runtime;

/// The shape of a batch: a primitive (see Primitives.h), the sprite quad, or one object's mesh.
enum class Geometry : std::uint8_t { Box, Sphere, Cylinder, Diamond, Quad, Mesh };

struct DrawInstance {
    glm::mat4 model{1.0f};  ///< object to world
    glm::vec4 color{1.0f};
};

struct DrawBatch {
    Geometry geometry = Geometry::Box;
    /// The mesh data of a Geometry::Mesh batch, shared by every holder that shows it.
    std::shared_ptr<const Mesh> mesh;
    /// Image resource path; empty for plain colour.
    std::string image;
    /// Lit by the scene's light (models) or flat (sprites).
    bool lit = true;
    /// Seen from both sides (sprites); models show their front faces only.
    bool twoSided = false;
    /// Adds its colour to the picture (glows) instead of blending over it; blended batches only.
    bool additive = false;
    /// Its instances, in the draw list's one list: valid until the next gathering or Clear.
    std::span<const DrawInstance> instances;
};

struct RibbonVertex {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
};

struct ParticleQuad {
    glm::vec3 position{0.0f};
    float size = 1.0f;  ///< world units across
    glm::vec4 color{1.0f};
};

struct DrawView {
    glm::mat4 viewProjection{1.0f};  ///< world to clip space
    glm::vec3 position{0.0f};        ///< the camera in the world
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    /// Tangents of half the horizontal and vertical fields of view (0 for an orthographic camera).
    glm::vec2 tanHalfFov{0.0f};
};

class DrawList {
public:
    DrawList() = default;
    // Batches point into the list's own instance storage: a copy would point into the original's.
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;
    DrawList(DrawList&&) = default;
    DrawList& operator=(DrawList&&) = default;

    /// Gathers this frame from the runtime's scene (see the header comment); the previous contents go.
    void Gather(Runtime& runtime);
    /// Drops everything (no view, no batches).
    void Clear();

    bool HasView() const { return m_hasView; }
    const DrawView& View() const { return m_view; }
    /// Opaque batches, in any order, then blended ones, far to near.
    const std::vector<DrawBatch>& Opaque() const { return m_opaque; }
    const std::vector<DrawBatch>& Blended() const { return m_blended; }
    /// Trail ribbons as triangles, three vertices each.
    const std::vector<RibbonVertex>& Ribbons() const { return m_ribbons; }
    const std::vector<ParticleQuad>& Particles() const { return m_particles; }

    /// Instances over all batches, opaque and blended.
    std::size_t InstanceCount() const;

private:
    struct BatchKey {
        Geometry geometry;
        const Mesh* mesh;
        std::string_view image;
        bool operator==(const BatchKey&) const = default;
    };
    // A slot of the opaque batch index (open addressing); it is in use when its stamp is the frame's.
    struct IndexSlot {
        BatchKey key;
        std::uint32_t batch = 0;
        std::uint32_t stamp = 0;
    };
    struct OpaqueItem {
        std::uint32_t batch;
        float depth;          // distance along the view direction
        std::uint32_t order;  // place in the gathering, to keep equal depths in order
        DrawInstance instance;
    };
    struct BlendedItem {
        float depth;        // distance along the view direction
        std::size_t order;  // place in the gathering, to keep equal depths in order
        Geometry geometry;
        const std::shared_ptr<const Mesh>* mesh;  // the holder's, alive through the gathering
        std::string_view image;
        bool lit;
        bool additive;
        DrawInstance instance;
    };

    bool m_hasView = false;
    DrawView m_view;
    std::vector<DrawBatch> m_opaque;
    std::vector<DrawBatch> m_blended;
    std::vector<DrawBatch> m_spare;            // emptied batches kept for the capacity of their images
    std::size_t m_reservedFor = 0;             // renderers the lists below have room for
    std::vector<DrawInstance> m_instances;     // every batch's instances, opaque then blended
    std::vector<OpaqueItem> m_opaqueItems;     // opaque instances in gathering order, with their batch
    std::vector<std::uint32_t> m_opaqueFill;   // per opaque batch: its count, then where the next goes
    std::vector<float> m_opaqueNear;           // per opaque batch: its nearest instance's depth
    std::vector<std::uint32_t> m_opaqueOrder;  // opaque batches, nearest first
    std::vector<RibbonVertex> m_ribbons;
    std::vector<ParticleQuad> m_particles;
    std::vector<IndexSlot> m_opaqueIndex;  // a power of two long, at most half in use
    std::uint32_t m_stamp = 0;
    std::vector<BlendedItem> m_blendedItems;
    std::vector<glm::vec3> m_strandPoints;  // scratch of the trail gathering
    std::vector<float> m_strandAlphas;

    /// Room for a frame of `renderers` renderers and the usual trails and particles.
    void Reserve(std::size_t renderers);
    void GatherRenderers(Runtime& runtime, const Camera& camera);
    /// Lays the opaque instances out batch by batch in the one list and points each batch at its run;
    /// batches nearest first, each one's instances near to far.
    void PlaceOpaque();
    void AddOpaque(Geometry geometry, const std::shared_ptr<const Mesh>* mesh, std::string_view image,
                   const DrawInstance& instance);
    /// The index slot of the key: its batch's, or the free one where it goes.
    IndexSlot& FindSlot(const BatchKey& key);
    void GrowIndex();
    void MergeBlended();
    void GatherTrails(const World& world);
    void GatherParticles(const World& world);
    DrawBatch& NewBatch(std::vector<DrawBatch>& into, Geometry geometry,
                        const std::shared_ptr<const Mesh>* mesh, std::string_view image, bool lit);
};

}  // namespace engine
