#include "game/ride/RopeCuller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ride/Peaple.h"
#include "game/ride/Rope.h"

namespace {

// Cells a little wider than the ropes' spacing keep a query to a handful of cells either side.
constexpr float kCellSize = 16.0f;
constexpr std::uint32_t kNoId = ~std::uint32_t{0};
constexpr std::size_t kPassRoom = 256;

}  // namespace

RopeCuller::RopeCuller(engine::World& world) : m_world(world), m_grid(kCellSize) {
    m_world.AddSystem(engine::Phase::Update, *this);
    // The lists of a pass hold the ropes near the runner, a few dozen: with room for more, play
    // allocates nothing.
    for (auto* list : {&m_touched, &m_near, &m_scratch})
        list->reserve(kPassRoom);
}

RopeCuller::~RopeCuller() {
    for (Entry& entry : m_entries) {
        if (!entry.rope) continue;
        entry.rope->Owner().GetTransform().Unwatch(*this);
        entry.rope->m_culler = nullptr;
        entry.rope->m_cullId = kNoId;
    }
    m_world.RemoveSystem(*this);
}

RopeCuller* RopeCuller::For(const Rope& rope) {
    return rope.GetWorld().TryService<RopeCuller>();
}

std::uint32_t RopeCuller::IdOf(const Rope& rope) const {
    return rope.m_culler == this ? rope.m_cullId : kNoId;
}

void RopeCuller::Add(Rope& rope) {
    if (IdOf(rope) != kNoId) return;
    std::uint32_t id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
        m_entries[id] = Entry{};
    } else {
        id = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    m_entries[id].rope = &rope;
    rope.m_culler = this;
    rope.m_cullId = id;
    rope.Owner().GetTransform().Watch(*this, id);
    m_touched.push_back(id);
    ++m_count;
    // Every rope may be passed and give its entry back: room for all of them, made as they come.
    if (m_free.capacity() < m_entries.size()) m_free.reserve(m_entries.capacity());
}

void RopeCuller::Touch(Rope& rope) {
    const std::uint32_t id = IdOf(rope);
    if (id != kNoId) m_touched.push_back(id);
}

void RopeCuller::Remove(Rope& rope) {
    const std::uint32_t id = IdOf(rope);
    if (id == kNoId) return;
    Entry& entry = m_entries[id];
    if (entry.inGrid) m_grid.Remove(entry.cell, id);
    rope.Owner().GetTransform().Unwatch(*this);
    rope.m_culler = nullptr;
    rope.m_cullId = kNoId;
    entry = Entry{};
    // Ids still listed for the next pass now name nothing (or a rope added later, which is looked at
    // anyway): looking at a rope too often never changes what it shows.
    m_free.push_back(id);
    --m_count;
}

void RopeCuller::TransformMoved(const engine::Transform& /*transform*/, std::uint32_t tag) {
    if (tag < m_entries.size() && m_entries[tag].rope) m_touched.push_back(tag);
}

void RopeCuller::List(std::uint32_t id) {
    Entry& entry = m_entries[id];
    if (!entry.rope || entry.mark == m_pass) return;
    entry.mark = m_pass;
    m_scratch.push_back(id);
}

bool RopeCuller::Cull(Rope& rope, const Peaple& runner) {
    const bool draw = runner.GetDistance(rope.Owner()) < Rope::kDrawDistance;
    if (rope.leftSMR) rope.leftSMR->SetEnabled(draw);
    if (rope.rightSMR) rope.rightSMR->SetEnabled(draw);
    return draw;
}

void RopeCuller::RunPhase(engine::Phase phase) {
    if (phase != engine::Phase::Update) return;
    // Without a runner nothing is culled: what is pending waits for one.
    if (!Peaple::peaple.IsLive()) return;
    const Peaple& runner = *Peaple::peaple.Get();
    if (++m_pass == 0) ++m_pass;  // 0 marks nothing listed
    m_scratch.clear();
    for (std::uint32_t id : m_touched) {
        Entry& entry = m_entries[id];
        if (!entry.rope) continue;
        // New or moved: (re)placed where it stands now, which also asks to hear of its next move.
        if (entry.inGrid) m_grid.Remove(entry.cell, id);
        entry.cell = m_grid.Insert(id, entry.rope->Owner().GetTransform().Position(), 0.0f);
        entry.inGrid = true;
        List(id);
    }
    m_touched.clear();
    for (std::uint32_t id : m_near)
        List(id);
    if (m_exhaustive) {
        for (std::uint32_t id = 0; id < m_entries.size(); ++id)
            List(id);
    }
    const glm::vec3 at = runner.GetTransform().Position();
    const glm::vec3 reach(Rope::kDrawDistance);
    m_grid.ForEachCell(at - reach, at + reach, [this](const engine::SpatialGrid::Cell& cell) {
        for (std::uint32_t id : cell.items)
            List(id);
    });
    m_near.clear();
    for (std::uint32_t id : m_scratch) {
        Rope* rope = m_entries[id].rope;
        if (!rope) continue;
        if (rope->IsUse) {
            Remove(*rope);
            continue;
        }
        // An inactive rope keeps what it shows; it is looked at again when it comes back on.
        if (!rope->IsActiveAndEnabled()) continue;
        if (Cull(*rope, runner)) m_near.push_back(id);
    }
}
