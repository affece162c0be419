#include "engine/render/VisibilitySystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Grid cells along the level; a camera's view spans a few dozen of them.
constexpr float kCellSize = 32.0f;
// A renderer that has not moved for this many frames rests again.
constexpr std::uint64_t kRestFrames = 30;
constexpr std::uint32_t kNoId = ~std::uint32_t{0};

}  // namespace

// The same arithmetic as Camera::SeesSphere, with the per-camera part done once.
ViewVolume::ViewVolume(const Camera& camera)
    : worldToCamera(camera.WorldToCamera()),
      nearClip(camera.NearClip()),
      farClip(camera.FarClip()),
      orthographic(camera.Orthographic()) {
    float aspect = camera.Aspect();
    if (orthographic) {
        halfWidth = camera.OrthographicSize() * aspect;
        halfHeight = camera.OrthographicSize();
        return;
    }
    tanY = std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
    tanX = tanY * aspect;
    normalY = 1.0f / std::sqrt(1.0f + tanY * tanY);
    normalX = 1.0f / std::sqrt(1.0f + tanX * tanX);
}

void ViewVolume::Bound(float reach) {
    // The volume as Touches sees it for spheres up to `reach`: each plane pushed out by reach.
    const glm::mat4 toWorld = glm::inverse(worldToCamera);
    boxLo = glm::vec3(std::numeric_limits<float>::max());
    boxHi = glm::vec3(std::numeric_limits<float>::lowest());
    for (float z : {nearClip - reach, farClip + reach}) {
        float x = orthographic ? halfWidth + reach : std::fabs(z) * tanX + reach / normalX;
        float y = orthographic ? halfHeight + reach : std::fabs(z) * tanY + reach / normalY;
        for (float sx : {-x, x}) {
            for (float sy : {-y, y}) {
                glm::vec3 corner = glm::vec3(toWorld * glm::vec4(sx, sy, z, 1.0f));
                boxLo = glm::min(boxLo, corner);
                boxHi = glm::max(boxHi, corner);
            }
        }
    }
}

bool ViewVolume::Touches(glm::vec3 center, float radius) const {
    glm::vec3 cam = glm::vec3(worldToCamera * glm::vec4(center, 1.0f));
    if (cam.z + radius < nearClip || cam.z - radius > farClip) return false;
    if (orthographic)
        return std::fabs(cam.x) <= halfWidth + radius && std::fabs(cam.y) <= halfHeight + radius;
    if ((std::fabs(cam.x) - cam.z * tanX) * normalX > radius) return false;
    if ((std::fabs(cam.y) - cam.z * tanY) * normalY > radius) return false;
    return true;
}

VisibilitySystem::VisibilitySystem(World& world) : m_world(world), m_grid(kCellSize) {
    m_world.AddSystem(Phase::Visibility, *this);
}

VisibilitySystem::~VisibilitySystem() {
    for (Renderer* r : m_renderers) {
        if (!r) continue;
        if (m_records[m_idOfSlot[r->m_slot]].watched) r->GetTransform().Unwatch(*this);
        r->m_system = nullptr;
    }
    m_world.RemoveSystem(*this);
}

VisibilitySystem* VisibilitySystem::For(const Component& component) {
    return component.GetWorld().TryService<VisibilitySystem>();
}

void VisibilitySystem::Add(Renderer& renderer) {
    PS_ASSERT(renderer.m_system == nullptr, "a renderer registered twice");
    renderer.m_system = this;
    renderer.m_slot = m_renderers.size();
    m_renderers.push_back(&renderer);
    std::uint32_t id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = static_cast<std::uint32_t>(m_records.size());
        m_records.emplace_back();
    }
    m_records[id] = Record{};
    m_records[id].renderer = &renderer;
    m_records[id].slot = static_cast<std::uint32_t>(renderer.m_slot);
    m_idOfSlot.push_back(id);
    m_fresh.push_back(id);
    ++m_count;
}

void VisibilitySystem::Remove(Renderer& renderer) {
    PS_ASSERT(renderer.m_system == this && m_renderers[renderer.m_slot] == &renderer,
              "removing a renderer that is not registered here");
    const std::uint32_t id = m_idOfSlot[renderer.m_slot];
    Record& record = m_records[id];
    if (record.inGrid) m_grid.Remove(record.cell, id);
    if (record.watched) renderer.GetTransform().Unwatch(*this);
    record = Record{};
    m_left.push_back(id);
    m_renderers[renderer.m_slot] = nullptr;
    m_idOfSlot[renderer.m_slot] = kNoId;
    renderer.m_system = nullptr;
    --m_count;
    m_holes = true;
}

void VisibilitySystem::CloseHoles() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_renderers.size(); ++i) {
        Renderer* r = m_renderers[i];
        if (!r) continue;
        r->m_slot = kept;
        m_idOfSlot[kept] = m_idOfSlot[i];
        m_records[m_idOfSlot[kept]].slot = static_cast<std::uint32_t>(kept);
        m_renderers[kept++] = r;
    }
    m_renderers.resize(kept);
    m_idOfSlot.resize(kept);
    m_holes = false;
}

void VisibilitySystem::SwitchedOn(Renderer& renderer) {
    // Only a renderer this walk left out and has not reached yet joins it; one it has passed (or that
    // it never named) is tested from the next pass, as the whole walk would.
    const std::uint32_t id = m_idOfSlot[renderer.m_slot];
    if (id == kNoId) return;
    m_records[id].on = true;
    if (!m_walking || m_records[id].skipped != m_pass) return;
    m_records[id].skipped = 0;
    const std::uint64_t entry = std::uint64_t{m_records[id].slot} << 32 | id;
    if (entry < m_list[m_walked]) return;
    const auto next = m_list.begin() + static_cast<std::ptrdiff_t>(m_walked) + 1;
    // Gather reserved room for every renderer it named, so this allocates nothing.
    m_list.insert(std::upper_bound(next, m_list.end(), entry), entry);
}

void VisibilitySystem::SwitchedOff(const Renderer& renderer) {
    const std::uint32_t id = m_idOfSlot[renderer.m_slot];
    if (id != kNoId) m_records[id].on = false;
}

bool VisibilitySystem::Seen(Record& record) const {
    const Renderer& renderer = *record.renderer;
    if (m_views.empty() || !renderer.IsActiveAndEnabled()) return false;
    // The bounds of a watched renderer stand until its transform moves (which it tells at once) or
    // its radius is set anew; its transform is up to date then as well.
    BoundingSphere bounds;
    if (record.placed && record.placedRadius == renderer.BoundsRadius()) {
        bounds = {record.placedCenter, record.placedWorldRadius};
    } else {
        // Reading the bounds also asks the transform to tell of its next move.
        bounds = renderer.WorldBounds();
        if (record.watched) {
            record.placed = true;
            record.placedCenter = bounds.center;
            record.placedWorldRadius = bounds.radius;
            record.placedRadius = renderer.BoundsRadius();
        }
    }
    for (const ViewVolume& view : m_views) {
        if (view.Touches(bounds.center, bounds.radius)) return true;
    }
    return false;
}

void VisibilitySystem::TransformMoved(const Transform& /*transform*/, std::uint32_t tag) {
    if (tag >= m_records.size()) return;
    Record& record = m_records[tag];
    if (!record.renderer) return;
    record.movedFrame = m_world.GetTime().frameCount;
    record.placed = false;
    if (!record.moving) m_moved.push_back(tag);
}

bool VisibilitySystem::CanRest(const Renderer& renderer) const {
    // Bounds from a shape may change without a move; a transform tells one watcher once, so of two
    // renderers on one object only the first can rest.
    if (renderer.BoundsRadius() <= 0.0f || !renderer.GetTransform().HasWatchRoom()) return false;
    for (const auto& c : renderer.Owner().Components()) {
        auto* other = dynamic_cast<const Renderer*>(c.get());
        if (other && other != &renderer && other->m_system == this && m_idOfSlot[other->m_slot] != kNoId &&
            m_records[m_idOfSlot[other->m_slot]].watched)
            return false;
    }
    return true;
}

void VisibilitySystem::Place(std::uint32_t id) {
    Record& record = m_records[id];
    // Reading the bounds also asks the transform to tell of its next move.
    BoundingSphere bounds = record.renderer->WorldBounds();
    record.cell = m_grid.Insert(id, bounds.center, bounds.radius);
    record.inGrid = true;
    record.placed = true;
    record.placedCenter = bounds.center;
    record.placedWorldRadius = bounds.radius;
    record.placedRadius = record.renderer->BoundsRadius();
}

void VisibilitySystem::StartMoving(std::uint32_t id) {
    Record& record = m_records[id];
    if (record.inGrid) m_grid.Remove(record.cell, id);
    record.inGrid = false;
    record.placed = false;
    if (!record.moving) m_moving.push_back(id);
    record.moving = true;
}

void VisibilitySystem::List(std::uint32_t id) {
    Record& record = m_records[id];
    if (!record.renderer || record.mark == m_pass) return;
    record.mark = m_pass;
    // Switched off and unseen, it would stay unseen unless a hook switches it on (see SwitchedOn).
    // A renderer is live (its enabled hook ran last) whenever it is active and enabled, so one whose
    // disabled hook ran last, or neither yet, is off.
    if (!m_exhaustive && !record.visible && !record.on) {
        record.skipped = m_pass;
        ++m_skips;
        return;
    }
    m_list.push_back(std::uint64_t{record.slot} << 32 | id);
}

void VisibilitySystem::Gather() {
    if (++m_pass == 0) ++m_pass;  // 0 marks nothing listed
    m_list.clear();
    m_skips = 0;
    auto gone = [this](std::uint32_t id) { return m_records[id].renderer == nullptr; };
    std::erase_if(m_seen, gone);
    std::erase_if(m_moving, gone);
    // What was seen comes first: it is in creation order already, from the last pass's sorted list
    // (closing holes keeps that order).
    for (std::uint32_t id : m_seen)
        List(id);
    const std::size_t sorted = m_list.size();
    for (std::uint32_t id : m_moved) {
        if (m_records[id].renderer) StartMoving(id);
    }
    m_moved.clear();
    for (std::uint32_t id : m_fresh) {
        Record& record = m_records[id];
        if (!record.renderer) continue;
        if (CanRest(*record.renderer)) {
            record.renderer->GetTransform().Watch(*this, id);
            record.watched = true;
            Place(id);
        } else {
            StartMoving(id);
        }
        List(id);
    }
    m_fresh.clear();
    m_free.insert(m_free.end(), m_left.begin(), m_left.end());
    m_left.clear();
    const std::uint64_t frame = m_world.GetTime().frameCount;
    std::erase_if(m_moving, [&](std::uint32_t id) {
        Record& record = m_records[id];
        List(id);
        if (!record.watched || frame - record.movedFrame < kRestFrames) return false;
        record.moving = false;
        Place(id);
        return true;
    });
    if (m_exhaustive) {
        for (std::uint32_t id : m_idOfSlot)
            List(id);
    }
    for (const ViewVolume& view : m_views) {
        m_grid.ForEachCell(view.boxLo, view.boxHi, [&](const SpatialGrid::Cell& cell) {
            const glm::vec3 center = (cell.lo + cell.hi) * 0.5f;
            // Rounding of far coordinates must not lose a sphere at the cell's edge.
            float radius = glm::length(cell.hi - cell.lo) * 0.5f;
            radius += 1.0e-3f + 1.0e-5f * (radius + glm::length(center));
            if (!view.Touches(center, radius)) return;
            for (std::uint32_t id : cell.items)
                List(id);
        });
    }
    // Creation order, as if every renderer were walked: the slot leads each entry (and no two listed
    // renderers share one), so plain numbers sort them without a look at the renderers. Only what
    // came after the seen ones is sorted, then merged with them.
    m_list.reserve(m_list.size() + m_skips);
    const auto middle = m_list.begin() + static_cast<std::ptrdiff_t>(sorted);
    if (!std::is_sorted(m_list.begin(), middle)) {
        std::sort(m_list.begin(), m_list.end());
        return;
    }
    std::sort(middle, m_list.end());
    m_merged.reserve(m_list.capacity());
    m_merged.resize(m_list.size());
    std::merge(m_list.begin(), middle, middle, m_list.end(), m_merged.begin());
    m_list.swap(m_merged);
}

void VisibilitySystem::RunPhase(Phase phase) {
    if (phase != Phase::Visibility) return;
    if (m_holes) CloseHoles();
    m_views.clear();
    for (const Camera* camera : Camera::All())
        m_views.emplace_back(*camera);
    float reach = m_grid.MaxRadius();
    for (ViewVolume& view : m_views)
        view.Bound(reach);
    Gather();
    m_seen.clear();
    // Hooks may make renderers (tested from next frame) but destroy none before the Destroy phase.
    // By place, not by iterator: SwitchedOn may insert after the current place.
    m_walking = true;
    for (m_walked = 0; m_walked < m_list.size(); ++m_walked) {
        const auto id = static_cast<std::uint32_t>(m_list[m_walked]);
        Renderer* renderer = m_records[id].renderer;
        bool seen = Seen(m_records[id]);
        if (seen != renderer->m_visible) {
            renderer->m_visible = seen;
            World::SendVisibility(renderer->Owner(), seen);
        }
        m_records[id].visible = renderer->m_visible;
        if (renderer->m_visible) m_seen.push_back(id);
    }
    m_walking = false;
}

}  // namespace engine
