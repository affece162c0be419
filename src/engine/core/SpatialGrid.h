// A flat grid over the ground plane (x and z) for things that rest: each item sits in the cell of its
// centre, and each cell keeps a box that holds every sphere ever put in it. A query asks for the
// cells whose squares a box overlaps, so its cost follows the box's area, not how many items exist.
//
// Rules: boxes only grow (a removal leaves the cell's box as it was, which keeps queries
// conservative); a box query also reaches the cells of items whose spheres stick out of their own
// square, by widening with the largest radius inserted so far. Items are ids of the caller's.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class SpatialGrid {
public:
    struct Cell {
        std::vector<std::uint32_t> items;
        glm::vec3 lo{0.0f};  ///< the box around every sphere put in this cell, world units
        glm::vec3 hi{0.0f};
    };

    /// cellSize: the side of a cell's square, world units (> 0).
    explicit SpatialGrid(float cellSize);

    /// Puts item with its bounds sphere in the cell of center; returns that cell's index.
    std::uint32_t Insert(std::uint32_t item, glm::vec3 center, float radius);
    /// Takes item out of cell (the index Insert returned); nothing when it is not there.
    void Remove(std::uint32_t cell, std::uint32_t item);
    /// The largest radius inserted so far.
    float MaxRadius() const { return m_maxRadius; }
    /// Drops every item and cell.
    void Clear();

    /// Calls fn(const Cell&) for every cell that holds items and whose box overlaps [lo, hi].
    template <typename Fn>
    void ForEachCell(glm::vec3 lo, glm::vec3 hi, Fn&& fn) const {
        lo -= glm::vec3(m_maxRadius);
        hi += glm::vec3(m_maxRadius);
        const glm::ivec2 from = CellOf(lo);
        const glm::ivec2 to = CellOf(hi);
        const double span =
            (static_cast<double>(to.x) - from.x + 1.0) * (static_cast<double>(to.y) - from.y + 1.0);
        auto visit = [&](const Cell& cell) {
            if (cell.items.empty()) return;
            if (cell.hi.x < lo.x || cell.lo.x > hi.x || cell.hi.y < lo.y || cell.lo.y > hi.y ||
                cell.hi.z < lo.z || cell.lo.z > hi.z)
                return;
            fn(cell);
        };
        // A box wider than the grid's cells is cheaper walked cell by cell than looked up square by square.
        if (span > static_cast<double>(m_cells.size())) {
            for (const Cell& cell : m_cells)
                visit(cell);
            return;
        }
        for (int x = from.x; x <= to.x; ++x) {
            for (int z = from.y; z <= to.y; ++z) {
                auto it = m_index.find(Key({x, z}));
                if (it != m_index.end()) visit(m_cells[it->second]);
            }
        }
    }

private:
    float m_cellSize;
    float m_maxRadius = 0.0f;
    std::vector<Cell> m_cells;
    std::unordered_map<std::uint64_t, std::uint32_t> m_index;  // square -> place in m_cells

    glm::ivec2 CellOf(glm::vec3 at) const;
    static std::uint64_t Key(glm::ivec2 square) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(square.x)) << 32) |
               static_cast<std::uint32_t>(square.y);
    }
};

}  // namespace engine
