/*
 * Checks two safeguards around the beads: the model given to a bead when the configured one does
 * not load, and the check of the pool size against the largest level. The first test builds the
 * bead parts and makes one bead through the pool's own factory to see its mesh. The second calls
 * the check directly with sizes on both sides of the limit and reads the outcome from the return
 * value, the application's quit state and the log.
 */
#include "scene/BeadsBuilder.h"

#include "engine/Application.h"
#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Pool.h"
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"
#include "scene/BeadPoolCheck.h"
#include "support/SceneTest.h"

using namespace beadloom;
using engine::LogLevel;

namespace {

class BeadsBuilderTest : public testing_support::SceneTest {};

// Makes a fresh bead with the pool's factory and returns the mesh of its "Model" child. The child
// and its renderer must exist, as neither lookup is tested for null.
std::shared_ptr<engine::Mesh> ModelOfABead(engine::Scene& scene, const Pool& pool) {
    engine::GameObject& bead = pool.objectToPool(scene, nullptr);
    return bead.transform().Find("Model")->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
}

} // namespace

TEST_F(BeadsBuilderTest, AnUnusableBeadModelFallsBackToTheSphere) {
    MainSceneSettings settings;
    settings.beads.defaultModel = "NoSuchModel";
    const SceneServices services;
    const SceneContext ctx{*scene, settings, services, {}};
    BeadParts parts;
    {
        engine::Scene::ConstructionScope building(*scene); // as when the scene is built
        parts = BuildBeads(ctx);
    }
    // Compares shared pointers, so the bead must hold the very mesh the cache hands out, not an
    // equal copy.
    EXPECT_EQ(ModelOfABead(*scene, *parts.pool), engine::AssetCache::GetPrimitive("Sphere"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "beads.defaultModel: \"Models/NoSuchModel\" does not load"));
}

// The shipped levels need at most the shipped pool; a pool one bead short of the largest level
// is an error naming the key and the level, and ends the run with exit code 3.
TEST_F(BeadsBuilderTest, PoolSmallerThanTheLargestLevelEndsTheRun) {
    LevelsSO table;
    table.LoadLevels();
    ASSERT_FALSE(table.Levels().empty());
    const BeadPoolCheck::Largest largest = BeadPoolCheck::LargestLevel(table);
    ASSERT_GT(largest.cells, 0);
    EXPECT_TRUE(BeadPoolCheck::Check(table, MainSceneSettings{}.beads.poolSize));
    // The limit is inclusive: a pool of exactly the largest level's cells passes, and one bead
    // fewer fails below.
    EXPECT_TRUE(BeadPoolCheck::Check(table, largest.cells));
    // Has to be asked before the failing check, which requests the quit.
    EXPECT_FALSE(engine::Application::QuitRequested());

    EXPECT_FALSE(BeadPoolCheck::Check(table, largest.cells - 1));
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 3);
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              fmt::format("beads.poolSize {} is below the {} paintable cells of level {}",
                                          largest.cells - 1, largest.cells, largest.level)));
    XMLLoader::Clear();
}
