#include "engine/core/SpatialGrid.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

namespace {

using engine::SpatialGrid;

constexpr float kSize = 4.0f;
constexpr int kSquares = 6;  // a kSquares x kSquares patch of the ground
constexpr std::uint32_t kItems = 120;

// The items of the cell of square (x, z), as a query of that square alone sees them.
std::vector<std::uint32_t> ItemsAt(const SpatialGrid& grid, int x, int z) {
    std::vector<std::uint32_t> seen;
    const glm::vec3 lo(x * kSize + 0.01f, -1.0f, z * kSize + 0.01f);
    const glm::vec3 hi((x + 1) * kSize - 0.01f, 1.0f, (z + 1) * kSize - 0.01f);
    grid.ForEachCell(lo, hi, [&](const SpatialGrid::Cell& cell) {
        for (std::uint32_t id : cell.items)
            seen.push_back(id);
    });
    return seen;
}

// Items put in, taken out and moved at random keep, cell by cell, the order a vector per cell would
// have (push_back, and a removal moving the last item into the gap), and empty cells are never shown.
TEST(SpatialGrid, CellsKeepTheOrderOfAVectorPerCellThroughMovesAndRemovals) {
    SpatialGrid grid(kSize);
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> model;
    const std::pair<int, int> out{kSquares, kSquares};  // no square of the patch
    std::vector<std::pair<int, int>> where(kItems, out);
    std::vector<std::uint32_t> cellOf(kItems, 0);
    std::uint32_t state = 12345u;
    auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    auto takeOut = [&](std::uint32_t item) {
        std::vector<std::uint32_t>& list = model[where[item]];
        for (std::uint32_t& at : list) {
            if (at != item) continue;
            at = list.back();
            list.pop_back();
            break;
        }
        grid.Remove(cellOf[item], item);
        where[item] = out;
    };
    for (int step = 0; step < 4000; ++step) {
        const std::uint32_t item = next(kItems);
        if (where[item] != out) takeOut(item);
        if (next(3) == 0) continue;  // a third of the time it stays out
        const int x = static_cast<int>(next(kSquares)) - kSquares / 2;
        const int z = static_cast<int>(next(kSquares)) - kSquares / 2;
        const glm::vec3 at((static_cast<float>(x) + 0.5f) * kSize, 0.0f,
                           (static_cast<float>(z) + 0.25f) * kSize);
        cellOf[item] = grid.Insert(item, at, 0.0f);
        where[item] = {x, z};
        model[where[item]].push_back(item);
    }
    for (int x = -kSquares / 2; x < kSquares / 2; ++x) {
        for (int z = -kSquares / 2; z < kSquares / 2; ++z)
            EXPECT_EQ(ItemsAt(grid, x, z), model[std::make_pair(x, z)]) << "square " << x << "," << z;
    }
}

TEST(SpatialGrid, MovingItemsToSquaresNeverUsedAllocatesNothing) {
    SpatialGrid grid(kSize);
    std::vector<std::uint32_t> cells(kItems);
    for (std::uint32_t i = 0; i < kItems; ++i)
        cells[i] = grid.Insert(i, glm::vec3((static_cast<float>(i) + 0.5f) * kSize, 0.0f, 2.0f), 0.5f);
    test::AllocationCounter counter;
    // Every item walks off to squares the grid has never seen, one after another.
    for (int round = 1; round <= 20; ++round) {
        for (std::uint32_t i = 0; i < kItems; ++i) {
            grid.Remove(cells[i], i);
            cells[i] = grid.Insert(
                i, glm::vec3((static_cast<float>(i) + 0.5f) * kSize, 0.0f, (round * 3.0f + 0.5f) * kSize),
                0.5f);
        }
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(ItemsAt(grid, 7, 60), std::vector<std::uint32_t>{7});
    EXPECT_TRUE(ItemsAt(grid, 7, 0).empty());  // what was left is gone
}

TEST(SpatialGrid, AQueryReachesSpheresStickingOutOfTheirSquare) {
    SpatialGrid grid(kSize);
    grid.Insert(1, glm::vec3(0.5f, 0.0f, 0.5f), 3.0f);
    std::vector<std::uint32_t> seen;
    // Two squares to the left of the item's own, inside its sphere's reach.
    grid.ForEachCell(glm::vec3(-2.4f, -1.0f, 0.0f), glm::vec3(-2.2f, 1.0f, 1.0f),
                     [&](const SpatialGrid::Cell& cell) {
                         for (std::uint32_t id : cell.items)
                             seen.push_back(id);
                     });
    EXPECT_EQ(seen, std::vector<std::uint32_t>{1});
}

}  // namespace
