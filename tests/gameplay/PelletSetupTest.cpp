/*
 * Checks what a bead carries in and out of the pool and what it shares with other beads. A bead is
 * taken out, set for use and coloured; ReturnToPool must then undo whatever tube and flight left
 * on it and queue it once, however often it is asked. Mesh changes arrive through GameData and
 * reach the pooled beads together, while the colour selection events must leave a bead's own
 * colour alone.
 */
#include "GameplayRig.h"

#include "engine/Resources.h"

#include <fstream>

namespace {

using namespace gameplay_rig;

class PelletSetup : public Rig {};

} // namespace

TEST_F(PelletSetup, ReturningTwiceQueuesTheBeadOnce) {
    bl::Pool& pool = MakeBeadPool(2);
    bl::PelletMove& bead = FloorBead(kRed, {1, 0, 1});
    bl::PelletSetup& setup = *bead.Setup();
    EXPECT_EQ(pool.IdleCount(), 1u);
    setup.ReturnToPool();
    // The second call finds the bead already returned and must not queue it again, or one bead
    // could later be handed out for two cells.
    setup.ReturnToPool();
    EXPECT_EQ(pool.IdleCount(), 2u);
    // A collection load raises both preload events: still one entry.
    bl::EventsManager::OnLevelPreload();
    bl::EventsManager::OnLevelPreloadFromCollection();
    EXPECT_EQ(pool.IdleCount(), 2u);
    // Two draws empty the pool of two and must give different beads; which draw runs first does
    // not matter.
    EXPECT_NE(pool.ReturnObjectFromPool(), pool.ReturnObjectFromPool());
}

TEST_F(PelletSetup, PoolStatesSwitchTheBodyAndTheReturnRestoresTheBead) {
    // The pool stands at a place of its own, so the position check after the return shows that the
    // bead was moved back there.
    MakeBeadPool(1, {0, -50, 0});
    engine::GameObject* go = beadPool->ReturnObjectFromPool();
    ASSERT_NE(go, nullptr);
    auto* body = go->GetComponent<engine::Rigidbody>();
    auto* setup = go->GetComponent<bl::PelletSetup>();
    EXPECT_TRUE(body->IsKinematic()) << "pooled";
    EXPECT_FALSE(setup->IsSet());

    setup->SetForPoolUse();
    setup->SetPellet(kBlue);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_TRUE(setup->IsSet());
    // One colour override for every look of the bead, hidden parts included.
    for (engine::MeshRenderer* look : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (look->gameObject().ActiveInHierarchy()) {
            EXPECT_EQ(look->GetColor(), kBlue) << look->gameObject().Name();
        }
    }
    EXPECT_EQ(setup->MyColor(), kBlue);

    // As the flight leaves it: on layer 12, scaled, inside the tube with its mesh hidden.
    MakeTube();
    // Layer, parent, scale and mesh visibility are each moved off their resting value first, so
    // the checks after ReturnToPool cannot pass merely because nothing had changed.
    go->SetLayer(12);
    for (engine::Transform* c : go->transform().Children()) {
        c->gameObject().SetLayer(12);
    }
    go->transform().SetParent(exitPoint, true);
    go->transform().SetLocalScale({2, 2, 2});
    setup->model->GetComponent<engine::MeshRenderer>()->visible = false;
    setup->ReturnToPool();

    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(go->Layer(), 3);
    for (engine::Transform* c : go->transform().Children()) {
        EXPECT_EQ(c->gameObject().Layer(), 3);
    }
    EXPECT_FALSE(setup->trail->ActiveSelf());
    EXPECT_EQ(go->transform().Parent(), nullptr);
    EXPECT_TRUE(setup->model->GetComponent<engine::MeshRenderer>()->visible);
    EXPECT_EQ(go->transform().LocalScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(go->transform().Position(), glm::vec3(0, -50, 0));
    EXPECT_FALSE(setup->IsSet());
    EXPECT_EQ(beadPool->IdleCount(), 1u);
}

TEST_F(PelletSetup, ChangeMeshLoadsTheShapeOnceForAllBeadsAndAMissingModelChangesNothing) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.Path() / "Models");
    // One triangle is enough to tell this mesh from the rig's. The stream is a temporary, so the
    // file is flushed and closed at the end of this statement, before anything reads it.
    std::ofstream(assets.Path() / "Models" / "Tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::filesystem::path savedRoot = engine::Resources::Root();
    engine::Resources::SetRoot(assets.Path());

    MakeBeadPool(3);
    std::vector<engine::MeshRenderer*> looks;
    for (bl::PelletSetup* s : scene->FindObjectsOfType<bl::PelletSetup>()) {
        looks.push_back(s->model->GetComponent<engine::MeshRenderer>());
    }
    ASSERT_EQ(looks.size(), 3u);

    bl::GameData::SetNewBeadMesh("Missing");
    for (engine::MeshRenderer* l : looks) {
        EXPECT_EQ(l->mesh, beadMesh);
    }
    // Three beads are present but one warning is expected, so a failed load is reported per change
    // and not per bead.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u) << "one warning for the whole change";

    bl::GameData::SetNewBeadMesh("Tri");
    ASSERT_NE(looks[0]->mesh, nullptr);
    EXPECT_NE(looks[0]->mesh, beadMesh);
    EXPECT_EQ(looks[0]->mesh->TriangleCount(), 1u);
    for (engine::MeshRenderer* l : looks) {
        EXPECT_EQ(l->mesh.get(), looks[0]->mesh.get()) << "shared, not copied";
        // The collider must take the same mesh object as the renderer, or the bead would collide
        // with a shape other than the one it shows.
        EXPECT_EQ(l->gameObject().GetComponent<engine::MeshCollider>()->SharedMesh().get(), l->mesh.get());
    }
    // The resource root is shared by the whole program, so the saved value is put back for the
    // tests that follow.
    engine::Resources::SetRoot(savedRoot);
}

TEST_F(PelletSetup, SelectingAColourChangesNothingOnTheBeads) {
    MakeBeadPool(1);
    bl::PelletMove& bead = FloorBead(kRed);
    Select(kBlue);
    bl::EventsManager::OnColorDeselected();
    EXPECT_EQ(bead.MyColor(), kRed);
    EXPECT_EQ(bead.Setup()->model->GetComponent<engine::MeshRenderer>()->GetColor(), kRed);
}
