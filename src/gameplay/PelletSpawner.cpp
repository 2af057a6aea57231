/*
 * Fills the floor from a colour list: SpawnPellets blanks the first column, then calls SpawnPellet
 * for each paintable cell and places the result with DropPosition. SpawnPellet takes a bead from
 * the pool, marks it in use and colours it, and returns null if any of that cannot be done.
 */
#include "gameplay/PelletSpawner.h"

#include "engine/Debug.h"
#include "engine/Random.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/Pool.h"
#include "level/Level.h"

namespace beadloom {

// Integer division and remainder pick the slot. For n = 137: x = 7 - 5 = 2, y = 15 - 2 = 13, z = 2
// - 3 = -1.
glm::vec3 PelletSpawner::DropPosition(int n) {
    return {static_cast<float>(n % 10 - 5), static_cast<float>(15 - n / 50),
            static_cast<float>(2 - (n % 100) / 10)};
}

engine::GameObject* PelletSpawner::SpawnPellet(const std::string& colorString) {
    _colorToSpawn = Level::ParseColorString(colorString);
    if (poolToDrawFrom == nullptr) {
        engine::Debug::LogError("PelletSpawner \"{}\": no bead pool set", gameObject().Name());
        return nullptr;
    }
    engine::GameObject* bead = poolToDrawFrom->ReturnObjectFromPool();
    if (bead == nullptr) {
        return nullptr;
    }
    PelletSetup* setup = bead->GetComponent<PelletSetup>();
    if (setup == nullptr) {
        engine::Debug::LogError("PelletSpawner: pooled object \"{}\" is not a bead", bead->Name());
        return nullptr;
    }
    setup->SetForPoolUse();
    setup->SetPellet(_colorToSpawn);
    return bead;
}

void PelletSpawner::SpawnPellets(std::vector<std::string>& colors,
                                 const std::shared_ptr<engine::Mesh>& model) {
    // Done before any bead is taken, so the second loop already sees these cells as empty.
    for (size_t k = 0; k < colors.size(); ++k) {
        if (Level::IsColumnZero(static_cast<int>(k))) {
            colors[k] = Level::EmptyCell;
        }
    }
    // Counts beads placed, not cells, so skipped cells leave no gaps in the stack.
    int n = 0;
    for (size_t k = 0; k < colors.size(); ++k) {
        if (!Level::IsPaintableCell(colors[k])) {
            continue;
        }
        engine::GameObject* bead = SpawnPellet(colors[k]);
        if (bead == nullptr) {
            int left = 0;
            // Counting starts at k itself, because that cell got no bead either.
            for (size_t j = k; j < colors.size(); ++j) {
                left += Level::IsPaintableCell(colors[j]) ? 1 : 0;
            }
            engine::Debug::LogWarning("PelletSpawner: the bead pool ran out at cell {}; {} cells get no bead",
                                      k, left);
            return;
        }
        if (model) {
            // No null test is needed: SpawnPellet returns only objects that have a PelletSetup.
            bead->GetComponent<PelletSetup>()->SetModel(model);
        }
        bead->transform().SetPosition(DropPosition(n));
        // Drawn in the order x, y, z; whole degrees from -100 to 100.
        const int ax = engine::Random::Range(-100, 101);
        const int ay = engine::Random::Range(-100, 101);
        const int az = engine::Random::Range(-100, 101);
        bead->transform().SetEulerAngles(
            {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az)});
        ++n;
    }
}

} // namespace beadloom
