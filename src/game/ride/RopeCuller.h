// The ropes' distance culling, done for all ropes at once at the start of the every-frame phase: the
// halves of a rope not yet passed are drawn while the runner is closer than Rope::kDrawDistance and not
// drawn from there on, exactly as a per-rope check every frame would set them.
//
// Ropes rest, so they sit in a grid along the level. A frame looks only at the ropes near the runner
// (the grid's cells within the draw distance), the ones it left drawn last frame, and ropes that just
// started, came back on or moved. Every other rope is far and was switched off when it last was
// looked at, so leaving it alone gives the same result. Without a live runner nothing changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/SpatialGrid.h"
#include "engine/core/TransformWatcher.h"
#include "engine/core/World.h"

class Rope;

class RopeCuller final : public engine::WorldService, public engine::System, public engine::TransformWatcher {
public:
    /// Registers for Phase::Update of the world. Made by World::Service.
    explicit RopeCuller(engine::World& world);
    ~RopeCuller() override;
    RopeCuller(const RopeCuller&) = delete;
    RopeCuller& operator=(const RopeCuller&) = delete;

    /// The culler of the world that holds rope, made on first use; nullptr when that world has no
    /// services (a bare world of tests).
    static RopeCuller* For(const Rope& rope);

    /// Takes rope into the culling from its first frame on; it is looked at in the next pass.
    void Add(Rope& rope);
    /// Looks at rope again in the next pass (it came back on).
    void Touch(Rope& rope);
    /// Leaves rope alone from now on (passed or destroyed).
    void Remove(Rope& rope);

    void RunPhase(engine::Phase phase) override;
    /// When on, every pass looks at every rope instead of those the grid names: the plain check the
    /// grid must agree with, for tests.
    void SetExhaustive(bool on) { m_exhaustive = on; }
    void TransformMoved(const engine::Transform& transform, std::uint32_t tag) override;

    /// Ropes taking part.
    std::size_t RopeCount() const { return m_count; }

private:
    struct Entry {
        Rope* rope = nullptr;  // none: a free entry
        std::uint32_t cell = 0;
        std::uint32_t mark = 0;  // the pass that last listed it
        bool inGrid = false;
    };

    engine::World& m_world;
    engine::SpatialGrid m_grid;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_free;
    std::vector<std::uint32_t> m_touched;  // to look at in the next pass, and to put back in the grid
    std::vector<std::uint32_t> m_near;     // drawn by the last pass
    std::vector<std::uint32_t> m_scratch;  // this pass's list
    std::uint32_t m_pass = 0;
    std::size_t m_count = 0;
    bool m_exhaustive = false;

    std::uint32_t IdOf(const Rope& rope) const;
    void List(std::uint32_t id);
    /// Sets the halves for the runner at `runner`; true when they are drawn.
    bool Cull(Rope& rope, const class Peaple& runner);
};
