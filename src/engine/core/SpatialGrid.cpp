#include "engine/core/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Far enough for any level, near enough that the square's index stays an int.
constexpr float kMostSquares = 1.0e9f;

int Square(float at, float size) {
    float s = std::floor(at / size);
    if (!(s > -kMostSquares)) return static_cast<int>(-kMostSquares);  // also NaN
    if (s > kMostSquares) return static_cast<int>(kMostSquares);
    return static_cast<int>(s);
}

}  // namespace

SpatialGrid::SpatialGrid(float cellSize) : m_cellSize(cellSize > 0.0f ? cellSize : 1.0f) {}

glm::ivec2 SpatialGrid::CellOf(glm::vec3 at) const {
    return {Square(at.x, m_cellSize), Square(at.z, m_cellSize)};
}

std::uint32_t SpatialGrid::Insert(std::uint32_t item, glm::vec3 center, float radius) {
    radius = std::max(radius, 0.0f);
    auto [it, made] = m_index.try_emplace(Key(CellOf(center)), static_cast<std::uint32_t>(m_cells.size()));
    const glm::vec3 lo = center - glm::vec3(radius);
    const glm::vec3 hi = center + glm::vec3(radius);
    if (made) {
        m_cells.push_back(Cell{{}, lo, hi});
    } else {
        Cell& cell = m_cells[it->second];
        if (cell.items.empty()) {
            cell.lo = lo;
            cell.hi = hi;
        }
        cell.lo = glm::min(cell.lo, lo);
        cell.hi = glm::max(cell.hi, hi);
    }
    m_cells[it->second].items.push_back(item);
    m_maxRadius = std::max(m_maxRadius, radius);
    return it->second;
}

void SpatialGrid::Remove(std::uint32_t cell, std::uint32_t item) {
    if (cell >= m_cells.size()) return;
    std::vector<std::uint32_t>& items = m_cells[cell].items;
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return;
    *it = items.back();
    items.pop_back();
}

void SpatialGrid::Clear() {
    m_cells.clear();
    m_index.clear();
    m_maxRadius = 0.0f;
}

}  // namespace engine
