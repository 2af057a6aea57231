/*
 * Finds the level with the most paintable cells and compares that count with the pool size. Update
 * passes the loader's table to Check once, then switches the component off.
 */
#include "scene/BeadPoolCheck.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelsSO.h"

#include <fmt/format.h>

namespace beadloom {

BeadPoolCheck::Largest BeadPoolCheck::LargestLevel(const LevelsSO& table) {
    Largest largest;
    for (const Level& level : table.Levels()) {
        const auto& grid = level.LevelColorGrid();
        int cells = 0;
        // Bounded by both the grid's size and GridCells, so a short grid is counted as far as it
        // goes.
        for (int k = 0; k < static_cast<int>(grid.size()) && k < Level::GridCells; ++k) {
            if (!Level::IsColumnZero(k) && Level::IsPaintableCell(grid[static_cast<size_t>(k)])) {
                ++cells;
            }
        }
        // Strictly greater: of 40, 55 and 55 the first 55 is kept.
        if (cells > largest.cells) {
            largest = {level.LevelIndex(), cells};
        }
    }
    return largest;
}

bool BeadPoolCheck::Check(const LevelsSO& table, int poolSize) {
    const Largest largest = LargestLevel(table);
    // Equal is enough: 55 beads pass for 55 cells, 54 do not.
    if (largest.cells <= poolSize) {
        return true;
    }
    const std::string reason = fmt::format(
        "Settings/scene: beads.poolSize {} is below the {} paintable cells of level {}: that level "
        "could never be finished",
        poolSize, largest.cells, largest.level);
    engine::Debug::LogError("{}", reason);
    engine::Application::Quit(3, reason);
    return false;
}

void BeadPoolCheck::Update() {
    if (const LevelLoader* l = loader.Get()) {
        Check(l->levelSO, poolSize);
    }
    // Also reached when the loader is gone, so there is no later retry.
    SetEnabled(false);
}

} // namespace beadloom
