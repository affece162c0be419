// A flat grid over the ground plane (x and z) for things that rest: each item sits in the cell of its
// centre, and each cell keeps a box that holds every sphere ever put in it. A query asks for the
// cells whose squares a box overlaps, so its cost follows the box's area, not how many items exist.
//
// Rules: boxes only grow while a cell holds items (a removal leaves the cell's box as it was, which
// keeps queries conservative; a cell left empty is dropped, and its square starts afresh); a box query
// also reaches the cells of items whose spheres stick out of their own square, by widening with the
// largest radius inserted so far. Items are small ids of the caller's.
//
// Memory follows the items, not where they went: there are never more cells than items, and room for
// that many is made when a new item id first comes, so moving items around allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class SpatialGrid {
    struct Link {
        std::uint32_t next;
        std::uint32_t prev;
        std::uint32_t cell;  // kNone: not in the grid
    };
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

public:
    /// The items of one cell, in the order they were put there, except that taking one out moves the
    /// cell's last item into its place. They are linked through a list of the grid's indexed by item,
    /// so moving items between cells allocates nothing.
    class Items {
    public:
        class Iterator {
        public:
            std::uint32_t operator*() const { return m_at; }
            Iterator& operator++() {
                m_at = m_links[m_at].next;
                --m_left;
                return *this;
            }
            bool operator==(const Iterator& other) const { return m_left == other.m_left; }

        private:
            friend class Items;
            Iterator(const Link* links, std::uint32_t at, std::uint32_t left)
                : m_links(links), m_at(at), m_left(left) {}
            const Link* m_links;
            std::uint32_t m_at;
            std::uint32_t m_left;
        };
        Iterator begin() const { return {m_links, m_first, m_count}; }
        Iterator end() const { return {m_links, kNone, 0}; }
        bool empty() const { return m_count == 0; }
        std::size_t size() const { return m_count; }

    private:
        friend class SpatialGrid;
        Items(const Link* links, std::uint32_t first, std::uint32_t count)
            : m_links(links), m_first(first), m_count(count) {}
        const Link* m_links;
        std::uint32_t m_first;
        std::uint32_t m_count;
    };

    /// What a query is shown of one cell.
    struct Cell {
        Items items;
        glm::vec3 lo;  ///< the box around every sphere put in this cell, world units
        glm::vec3 hi;
    };

    /// cellSize: the side of a cell's square, world units (> 0).
    explicit SpatialGrid(float cellSize);

    /// Puts item with its bounds sphere in the cell of center (taking it out of the cell it was in);
    /// returns that cell's index, valid until the item leaves it.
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
        auto visit = [&](const Kept& cell) {
            if (cell.count == 0) return;
            if (cell.hi.x < lo.x || cell.lo.x > hi.x || cell.hi.y < lo.y || cell.lo.y > hi.y ||
                cell.hi.z < lo.z || cell.lo.z > hi.z)
                return;
            fn(Cell{Items(m_links.data(), cell.first, cell.count), cell.lo, cell.hi});
        };
        // A box wider than the grid's cells is cheaper walked cell by cell than looked up square by square.
        if (span > static_cast<double>(m_cells.size())) {
            for (const Kept& cell : m_cells)
                visit(cell);
            return;
        }
        for (int x = from.x; x <= to.x; ++x) {
            for (int z = from.y; z <= to.y; ++z) {
                const std::uint32_t cell = Find(Key({x, z}));
                if (cell != kNone) visit(m_cells[cell]);
            }
        }
    }

private:
    // A cell as kept: its items are a list through m_links, from first to last. A free one (no items)
    // holds the next free cell in `first`.
    struct Kept {
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
        std::uint32_t count = 0;
        glm::vec3 lo{0.0f};
        glm::vec3 hi{0.0f};
        std::uint64_t key = 0;  // its square
    };
    // A place of the square index: open addressing with linear probing over a power-of-two table.
    struct Entry {
        std::uint64_t key;
        std::uint32_t cell;  // kNone: empty
    };

    float m_cellSize;
    float m_maxRadius = 0.0f;
    std::vector<Kept> m_cells;
    std::uint32_t m_freeCell = kNone;
    std::vector<Link> m_links;   // by item
    std::vector<Entry> m_index;  // square -> place in m_cells; never more than half full

    glm::ivec2 CellOf(glm::vec3 at) const;
    /// Takes item out of a kept cell's list (the links of item itself are left as they were).
    void Unlink(Kept& kept, std::uint32_t item);
    /// Makes room for items up to `item` and as many cells.
    void Grow(std::uint32_t item);
    /// The cell of square key, or kNone.
    std::uint32_t Find(std::uint64_t key) const;
    /// The cell of square key, made (empty) when there is none.
    std::uint32_t Obtain(std::uint64_t key);
    /// Frees an empty cell and its square.
    void Drop(std::uint32_t cell);
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_index.size() - 1);
    }
    static std::uint64_t Key(glm::ivec2 square) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(square.x)) << 32) |
               static_cast<std::uint32_t>(square.y);
    }
};

}  // namespace engine
