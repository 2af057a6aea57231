#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace beadloom {

class Pool;

// Strews the floor with one bead per paintable cell of a level's colour grid, dropped from a
// fixed stack of positions with a random tilt. Called by the level loader once per level, after
// the picture grid has been built and before the palette is generated.
class PelletSpawner : public engine::Component {
public:
    // Scene wiring.
    Pool* poolToDrawFrom = nullptr;

    // Writes "ffffff00" into the column-0 cells of `colors` (positions 0, 25, ..., 600 that the
    // list has), in place: the palette reads the same list afterwards. Then takes, colours and
    // drops one bead for each paintable cell, in list order; with a model every bead gets it,
    // without one the beads keep their mesh. A pool that runs dry stops the strewing with a
    // warning; the level plays on with the beads placed.
    void SpawnPellets(std::vector<std::string>& colors, const std::shared_ptr<engine::Mesh>& model);
    // One bead from the pool, readied for play and coloured; null when the pool is empty.
    engine::GameObject* SpawnPellet(const std::string& colorString);

    // Where the n-th bead placed (from 0) is dropped: blocks of 100, 10 across (x -5..4) by 10
    // deep (z 2..-7), 50 beads per height from 15 downwards.
    static glm::vec3 DropPosition(int n);

private:
    engine::Color _colorToSpawn;
};

} // namespace beadloom
