/*
 * Keeps items in square cells found through a hash table. Three arrays work together: links
 * indexed by item form each cell's doubly linked list, cells are reused through a free list, and
 * the index maps a square's key to its cell. Insert makes room, takes the item out of its old
 * cell, then finds or makes the new one; Remove drops a cell once its last item leaves.
 */
#include "engine/core/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Far enough for any level, near enough that the square's index stays an int.
constexpr float kMostSquares = 1.0e9f;

int Square(float at, float size) {
    // Floor, not truncation, keeps squares equal in size across zero: with size 10, -3 falls in
    // square -1, not 0.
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
    // Must come first: the links are indexed next, and Obtain needs a table that is not empty.
    if (item >= m_links.size()) Grow(item);
    if (m_links[item].cell != kNone) Remove(m_links[item].cell, item);
    const std::uint32_t index = Obtain(Key(CellOf(center)));
    Kept& cell = m_cells[index];
    const glm::vec3 lo = center - glm::vec3(radius);
    const glm::vec3 hi = center + glm::vec3(radius);
    // A new cell's box is zeroed, so the first sphere replaces it; merging would stretch the box
    // to the origin.
    cell.lo = cell.count == 0 ? lo : glm::min(cell.lo, lo);
    cell.hi = cell.count == 0 ? hi : glm::max(cell.hi, hi);
    // At the end, as a list's push_back.
    m_links[item] = Link{kNone, cell.last, index};
    if (cell.last != kNone) {
        m_links[cell.last].next = item;
    } else {
        cell.first = item;
    }
    cell.last = item;
    ++cell.count;
    m_maxRadius = std::max(m_maxRadius, radius);
    return index;
}

void SpatialGrid::Remove(std::uint32_t cell, std::uint32_t item) {
    // A cell index that no longer matches the item's link is ignored, so removing twice does no
    // harm.
    if (cell >= m_cells.size() || item >= m_links.size() || m_links[item].cell != cell) return;
    Kept& kept = m_cells[cell];
    const std::uint32_t last = kept.last;
    // The last item is unlinked before the gap's links are read, so they are current even when the
    // two are neighbours. In A, B, C, removing B first leaves A, B; C then takes B's links, giving
    // A, C.
    Unlink(kept, last);
    if (last != item) {
        // The last item takes the place of the one taken out, as a swap with the back of a list would.
        Link& gap = m_links[item];
        m_links[last] = Link{gap.next, gap.prev, cell};
        if (gap.prev != kNone) {
            m_links[gap.prev].next = last;
        } else {
            kept.first = last;
        }
        if (gap.next != kNone) {
            m_links[gap.next].prev = last;
        } else {
            kept.last = last;
        }
    }
    m_links[item] = Link{kNone, kNone, kNone};
    if (--kept.count == 0) Drop(cell);
}

void SpatialGrid::Grow(std::uint32_t item) {
    const std::size_t items = static_cast<std::size_t>(item) + 1;
    m_links.resize(std::max(items, m_links.size() * 2), Link{kNone, kNone, kNone});
    // Cells never outnumber items; the index stays at most half full.
    m_cells.reserve(m_links.size());
    // The table has at least two places per link: a first item 20 makes 21 links, so 16 doubles to
    // 64.
    std::size_t places = 16;
    while (places < m_links.size() * 2)
        places *= 2;
    if (places <= m_index.size()) return;
    m_index.assign(places, Entry{0, kNone});
    // Places depend on the table's size, so each cell in use is entered again; free cells have no
    // entry.
    for (std::uint32_t c = 0; c < m_cells.size(); ++c) {
        if (m_cells[c].count == 0) continue;
        std::size_t at = Home(m_cells[c].key);
        while (m_index[at].cell != kNone)
            at = (at + 1) & (m_index.size() - 1);
        m_index[at] = Entry{m_cells[c].key, c};
    }
}

std::uint32_t SpatialGrid::Find(std::uint64_t key) const {
    if (m_index.empty()) return kNone;
    // Ends because at least half the places are empty; an empty place's cell is kNone, which is
    // also the answer for a missing key.
    for (std::size_t at = Home(key);; at = (at + 1) & (m_index.size() - 1)) {
        const Entry& e = m_index[at];
        if (e.cell == kNone || e.key == key) return e.cell;
    }
}

std::uint32_t SpatialGrid::Obtain(std::uint64_t key) {
    std::size_t at = Home(key);
    for (; m_index[at].cell != kNone; at = (at + 1) & (m_index.size() - 1)) {
        if (m_index[at].key == key) return m_index[at].cell;
    }
    std::uint32_t cell = m_freeCell;
    if (cell != kNone) {
        // The next free cell is read before the reset below overwrites first.
        m_freeCell = m_cells[cell].first;
    } else {
        cell = static_cast<std::uint32_t>(m_cells.size());
        m_cells.emplace_back();
    }
    m_cells[cell] = Kept{};
    m_cells[cell].key = key;
    // The probe stopped at an empty place, so the new entry goes where a later Find will reach it.
    m_index[at] = Entry{key, cell};
    return cell;
}

void SpatialGrid::Drop(std::uint32_t cell) {
    const std::size_t mask = m_index.size() - 1;
    std::size_t hole = Home(m_cells[cell].key);
    while (m_index[hole].cell != cell)
        hole = (hole + 1) & mask;
    // Backward shift: entries after the hole whose home is not between the hole and them move up.
    for (std::size_t at = (hole + 1) & mask; m_index[at].cell != kNone; at = (at + 1) & mask) {
        const std::size_t home = Home(m_index[at].key);
        // Compares distances around the table, so wrapping past its end works. With the hole at 3,
        // an entry at 5 with home 2 moves (3 >= 2), while one with home 4 stays (1 < 2), since its
        // search never crosses the hole.
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            m_index[hole] = m_index[at];
            hole = at;
        }
    }
    m_index[hole] = Entry{0, kNone};
    m_cells[cell].first = m_freeCell;
    m_freeCell = cell;
}

void SpatialGrid::Unlink(Kept& kept, std::uint32_t item) {
    const Link link = m_links[item];
    if (link.prev != kNone) {
        m_links[link.prev].next = link.next;
    } else {
        kept.first = link.next;
    }
    if (link.next != kNone) {
        m_links[link.next].prev = link.prev;
    } else {
        kept.last = link.prev;
    }
}

void SpatialGrid::Clear() {
    // The room made stays: a grid filled again allocates no more than it did.
    m_cells.clear();
    // The free list runs through the cells just cleared, so it must be emptied with them.
    m_freeCell = kNone;
    std::fill(m_links.begin(), m_links.end(), Link{kNone, kNone, kNone});
    std::fill(m_index.begin(), m_index.end(), Entry{0, kNone});
    // Only here does the radius shrink; Remove leaves it, so queries stay widened by the largest
    // sphere seen.
    m_maxRadius = 0.0f;
}

}  // namespace engine
