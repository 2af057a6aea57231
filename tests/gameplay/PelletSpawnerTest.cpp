/*
 * Checks how a level's cells become beads in the drop stack. SpawnPellets walks the grid in order,
 * blanks column 0 in the caller's vector, skips blank cells and takes a pooled bead for each
 * remaining one, giving it a colour, a stack position, a random tilt and, if one is passed, a
 * mesh. Pool size decides how many cells are served. Because the vector is changed in place and
 * beads stay out until a preload event, tests that spawn repeatedly raise that event in between.
 */
#include "GameplayRig.h"

#include "engine/Random.h"
#include "level/Level.h"

namespace {

using namespace gameplay_rig;

// Counts beads by their IsSet state, so those still waiting in the pool are left out.
class PelletSpawner : public Rig {
protected:
    // Beads taken from the pool, in the order they were placed.
    std::vector<bl::PelletSetup*> PlacedBeads() const {
        std::vector<bl::PelletSetup*> out;
        for (bl::PelletSetup* s : scene->FindObjectsOfType<bl::PelletSetup>()) {
            if (s->IsSet()) {
                out.push_back(s);
            }
        }
        return out;
    }
};

// 625 cells are a grid of 25 by 25.
std::vector<std::string> FullGrid(const std::string& cell) {
    return std::vector<std::string>(625, cell);
}

} // namespace

TEST_F(PelletSpawner, DropPositionsFollowTheFixedStack) {
    // The cases fit x = -5 + n % 10, y = 15 - n / 50 and z = 2 - (n % 100) / 10 in whole-number
    // division. Bead 599 gives x = 4, y = 15 - 11 = 4 and z = 2 - 9 = -7.
    const struct {
        int n;
        glm::vec3 at;
    } cases[] = {{0, {-5, 15, 2}},   {9, {4, 15, 2}},   {10, {-5, 15, 1}},  {49, {4, 15, -2}},
                 {50, {-5, 14, -3}}, {99, {4, 14, -7}}, {100, {-5, 13, 2}}, {599, {4, 4, -7}}};
    for (const auto& c : cases) {
        EXPECT_EQ(bl::PelletSpawner::DropPosition(c.n), c.at) << "bead " << c.n;
    }
}

TEST_F(PelletSpawner, AFullGridYieldsSixHundredBeadsAndBlanksColumnZeroInPlace) {
    // 25 rows lose one cell each to column 0, so 625 - 25 = 600 beads use up the pool exactly
    // without running it dry.
    MakeBeadPool(600);
    std::vector<std::string> grid = FullGrid("3a5b7cff");
    // Cell 0 lies in column 0, so cell 1 is the first to get a bead and its colour must turn up on
    // beads[0].
    grid[1] = "ff000080"; // the first bead gets its own colour
    spawner->SpawnPellets(grid, nullptr);

    for (int k = 0; k < 625; ++k) {
        if (k % 25 == 0) {
            EXPECT_EQ(grid[static_cast<size_t>(k)], "ffffff00") << "cell " << k;
        } else {
            EXPECT_NE(grid[static_cast<size_t>(k)], "ffffff00") << "cell " << k;
        }
    }
    EXPECT_EQ(beadPool->IdleCount(), 0u);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Info, "Empty queue"));

    // Placed in cell order from the stack, each tilted by three whole-degree draws in -100..100
    // taken in the order x, y, z.
    engine::Random replay;
    // The replay repeats the spawner's random sequence from the same seed, so one draw more, one
    // fewer or a different order would upset the tilts that follow. The upper bound 101 is
    // exclusive.
    replay.Seed(1234);
    const auto beads = PlacedBeads();
    ASSERT_EQ(beads.size(), 600u);
    for (size_t n = 0; n < beads.size(); ++n) {
        engine::Transform& t = beads[n]->transform();
        EXPECT_EQ(t.Position(), bl::PelletSpawner::DropPosition(static_cast<int>(n))) << n;
        const float ax = static_cast<float>(replay.NextRange(-100, 101));
        const float ay = static_cast<float>(replay.NextRange(-100, 101));
        const float az = static_cast<float>(replay.NextRange(-100, 101));
        const glm::quat expected = engine::Transform::EulerToQuat({ax, ay, az});
        // A quaternion and its negative describe the same rotation, so the size of the dot product
        // is compared with 1, not its sign.
        EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), expected)), 1.0f, 1e-5f) << n;
    }
    EXPECT_EQ(beads[0]->MyColor(), bl::Level::ParseColorString("ff000080"));
    EXPECT_EQ(beads[1]->MyColor(), bl::Level::ParseColorString("3a5b7cff"));
}

TEST_F(PelletSpawner, BlankCellsGetNoBead) {
    // The shared cell rule: alpha digits "00", red/green/blue high digits all a lower-case "f",
    // opaque white (any case), or a malformed cell. Cell 1 (column 1) is the one under test.
    const struct {
        const char* cell;
        bool bead;
    } cases[] = {
        {"ffffff80", false}, {"fafbfc12", false}, {"3a5b7c00", false}, {"ffffff00", false},
        {"FFFFFFFF", false}, {"FAFBFCFF", true},  {"fa0bfcff", true},  {"3a5b7cff", true},
        {"3A5B7C12", true},  {"00000001", true},  {"zz", false},
    };
    MakeBeadPool(4);
    for (const auto& c : cases) {
        // Cell 0 is a paintable red but yields nothing because of its column, so the count
        // reflects the tested cell alone. A new vector is built per case because spawning may
        // change it.
        std::vector<std::string> cells = {"ff0000ff", c.cell};
        spawner->SpawnPellets(cells, nullptr);
        EXPECT_EQ(PlacedBeads().size(), c.bead ? 1u : 0u) << c.cell << " (cell 0 is column 0)";
        // Sends the placed bead back to the pool; otherwise it would be counted again in the next
        // case.
        bl::EventsManager::OnLevelPreload();
    }
}

TEST_F(PelletSpawner, APoolThatRunsDryLogsEmptyQueueAndPlaysOn) {
    MakeBeadPool(10);
    std::vector<std::string> grid = FullGrid("3a5b7cff");
    spawner->SpawnPellets(grid, nullptr);
    EXPECT_EQ(PlacedBeads().size(), 10u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Empty queue"));
    // 600 cells want a bead and 10 get one, which leaves 590.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "590 cells get no bead"));
    Step(3);
}

TEST_F(PelletSpawner, AModelIsSharedByEveryBeadAndNoModelKeepsTheirMesh) {
    MakeBeadPool(3);
    // Cell 0 is in column 0, so only the red and the green cell get beads: two out of a pool of
    // three.
    std::vector<std::string> cells = {"ffffffff", "ff0000ff", "00ff00ff"};
    spawner->SpawnPellets(cells, nullptr);
    for (bl::PelletSetup* b : PlacedBeads()) {
        EXPECT_EQ(b->model->GetComponent<engine::MeshRenderer>()->mesh, beadMesh);
    }
    // Returns the first batch, so the second spawn has beads to draw on and PlacedBeads lists only
    // the new ones.
    bl::EventsManager::OnLevelPreload();

    const std::shared_ptr<engine::Mesh> cube = engine::Mesh::Cube();
    spawner->SpawnPellets(cells, cube);
    const auto beads = PlacedBeads();
    ASSERT_EQ(beads.size(), 2u);
    for (bl::PelletSetup* b : beads) {
        EXPECT_EQ(b->model->GetComponent<engine::MeshRenderer>()->mesh.get(), cube.get());
        EXPECT_EQ(b->model->GetComponent<engine::MeshCollider>()->SharedMesh().get(), cube.get());
    }
}
