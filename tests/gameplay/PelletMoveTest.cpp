/*
 * Follows one bead from the floor through the tube to a picture pixel. GetSucked parents it in
 * turn to the entry, turn and exit points. At the exit it waits 0.01 s before PixelPaint is
 * raised, while MoveToPixel flies a bead on to its pixel and Releash breaks the trip off. The
 * checks advance the scene frame by frame and compare the bead's parent, scale and position with
 * the ordered lines of the event log, so they depend on exact frame counts. MoveToPixel is called
 * directly on a bead placed at the exit, which tests the flight apart from the tube.
 */
#include "GameplayRig.h"

#include <glm/geometric.hpp>

namespace {

using namespace gameplay_rig;

// Four beads are pooled and the tube is built before each test; one frame is then run so that
// movement made inside a call already has a frame time to work with.
class PelletMove : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        MakeBeadPool(4);
        MakeTube();
        Step(1); // frame time is known from here on
    }
    // Steps single frames until `done` holds; the number of frames, or -1 after `limit`.
    template <typename F> int StepUntil(F done, int limit = 600) {
        // The condition is tested after the step, not before it, so a condition that already holds
        // still costs one frame and gives 1.
        for (int i = 1; i <= limit; ++i) {
            Step(1);
            if (done()) {
                return i;
            }
        }
        // A timeout gives -1, so ASSERT_GT(..., 0) fails on it instead of taking it for a frame
        // count.
        return -1;
    }
    // About 0.1667 units per frame at 60 frames a second.
    static constexpr float kFrameStep = 10.0f / 60.0f; // forceToMove x frame time
};

} // namespace

TEST_F(PelletMove, TravelsTheThreeLegsAndLeavesTheTubeAtTheExit) {
    bl::PelletMove& bead = FloorBead(kRed, {0, 0, 0});
    auto* body = bead.GetComponent<engine::Rigidbody>();
    engine::MeshRenderer* mesh = bead.Setup()->model->GetComponent<engine::MeshRenderer>();

    GetSucked(bead);
    EXPECT_TRUE(bead.IsMoving());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(bead.transform().Parent(), entryPoint);
    EXPECT_TRUE(bead.entryParticle->ActiveSelf());
    EXPECT_EQ(bead.entryParticle->GetComponent<engine::MeshRenderer>()->GetColor(), kRed);
    EXPECT_EQ(bead.travelParticle->GetComponent<engine::MeshRenderer>()->GetColor(), kRed);
    // The first step of the entry leg ran inside the call.
    EXPECT_NEAR(glm::length(bead.transform().LocalPosition()), 1.0f - kFrameStep, 1e-5f);

    // Entry leg at forceToMove: the leg ends once within 0.3, not at the point itself.
    float last = glm::length(bead.transform().LocalPosition());
    // The distance shrinks as 0.8333, 0.6667, 0.5, 0.3333, 0.1667. The last value is within 0.3,
    // and the bead must still be under entryPoint when it is read, so the change of parent comes
    // one frame later.
    while (bead.transform().Parent() == entryPoint) {
        Step(1);
        // After the change of parent, LocalPosition is measured from turnPoint and can no longer
        // be compared with `last`.
        if (bead.transform().Parent() == entryPoint) {
            const float now = glm::length(bead.transform().LocalPosition());
            EXPECT_NEAR(last - now, kFrameStep, 1e-5f);
            last = now;
        }
    }
    EXPECT_GT(last, 0.0f);
    EXPECT_LE(last, 0.3f);
    EXPECT_EQ(events.lines.size(), 4u);
    EXPECT_EQ(events.lines[0], "Pulse");
    EXPECT_EQ(events.lines[1], "Bottom Bump");
    // Either haptic strength is accepted here; only its place between the bump and the sound is
    // fixed.
    EXPECT_TRUE(events.lines[2] == "Haptic Light" || events.lines[2] == "Haptic Medium") << events.lines[2];
    EXPECT_EQ(events.lines[3], "Sound Suck");
    EXPECT_EQ(bead.transform().Parent(), turnPoint);
    EXPECT_EQ(bead.transform().LocalScale(), glm::vec3(0.5f));
    EXPECT_FALSE(mesh->visible);
    EXPECT_FALSE(bead.entryParticle->ActiveSelf());

    // Turn leg, then the exit leg at 200 times the speed: one frame covers it.
    ASSERT_GT(StepUntil([&] { return bead.transform().Parent() != turnPoint; }), 0);
    EXPECT_EQ(bead.transform().Parent(), exitPoint);
    EXPECT_TRUE(bead.travelParticle->ActiveSelf());
    // Exactly one frame: the bead must go from the exit parent to no parent in a single step and,
    // as checked next, stand precisely on the exit point.
    ASSERT_EQ(StepUntil([&] { return bead.transform().Parent() == nullptr; }), 1);
    EXPECT_EQ(bead.transform().Position(), exitPoint->Position());
    EXPECT_TRUE(mesh->visible);
    EXPECT_EQ(events.lines.back(), "Top Bump");
    // The wait is shorter than a frame (0.01 s against 0.0167 s), so the paint event is due on the
    // very next step.
    EXPECT_EQ(events.Count("PixelPaint"), 0u) << "waits 0.01 s at the exit";
    Step(1);
    EXPECT_EQ(events.Count("PixelPaint"), 1u);
    EXPECT_TRUE(bead.travelParticle->ActiveSelf()) << "still shown for the flight";
}

TEST_F(PelletMove, GetSuckedOnAMovingBeadHasNoEffect) {
    bl::PelletMove& bead = FloorBead(kRed);
    GetSucked(bead);
    const glm::vec3 before = bead.transform().Position();
    // The call names turnPoint for all three points, so if it were accepted the parent would no
    // longer be entryPoint.
    EXPECT_FALSE(bead.GetSucked(*turnPoint, *turnPoint, *turnPoint, {}, {}, {}));
    EXPECT_EQ(bead.transform().Parent(), entryPoint);
    EXPECT_EQ(bead.transform().Position(), before);
}

TEST_F(PelletMove, FlightGrowsEveryFrameBurstsOnceWithinFifteenAndPaintsTheFrameAfterArrival) {
    const auto pixels = MakePixels({"ff0000ff"});
    // With steps of 0.3333, 30.1 units take 91 steps, the last one cut short at the pixel; the
    // limit of 200 frames below leaves ample room.
    pixels[0]->transform().SetPosition({0, 3, 32.1f}); // 30.1 units from the exit
    bl::PelletMove& bead = BeadLeavingTube(kRed, exitPoint->Position());

    bead.MoveToPixel(*pixels[0]);
    EXPECT_EQ(bead.gameObject().Layer(), 12);
    for (engine::Transform* c : bead.transform().Children()) {
        EXPECT_EQ(c->gameObject().Layer(), 12);
    }
    const float flightStep = 10.0f * 2.0f / 60.0f;
    EXPECT_NEAR(bead.transform().LocalScale().x, 1.01f, 1e-5f) << "first step inside the call";
    EXPECT_NEAR(glm::distance(bead.transform().Position(), pixels[0]->transform().Position()),
                30.1f - flightStep, 1e-4f);
    EXPECT_EQ(events.Count("Particle Death"), 0u);

    int frames = 1;
    bool reached = false;
    while (!pixels[0]->Painted() && frames < 200) {
        const bool atTarget = bead.transform().Position() == pixels[0]->transform().Position();
        const float distance = glm::distance(bead.transform().Position(), pixels[0]->transform().Position());
        const size_t bursts = events.Count("Particle Death");
        // The burst depends on the distance before a step, hence the threshold of 15 less one
        // step, about 14.667. After 46 steps 14.767 units remain and no burst is expected; after
        // 47 steps 14.433 remain and there is one.
        EXPECT_EQ(bursts, distance < 15.0f - flightStep + 1e-4f ? 1u : 0u) << "frame " << frames;
        Step(1);
        ++frames;
        if (atTarget) {
            reached = true;
            EXPECT_TRUE(pixels[0]->Painted()) << "painted the frame after arrival";
        } else if (!pixels[0]->Painted()) {
            // Scale is compared only until the pixel is painted, because the bead then goes back
            // to the pool. The call itself made the first step, so frame 2 expects 1.02.
            EXPECT_NEAR(bead.transform().LocalScale().x, 1.0f + 0.01f * static_cast<float>(frames), 1e-4f);
        }
    }
    EXPECT_TRUE(reached);
    EXPECT_EQ(events.Count("Particle Death"), 1u);
    EXPECT_FALSE(bead.IsMoving());
    EXPECT_FALSE(bead.Setup()->IsSet());
    EXPECT_EQ(beadPool->IdleCount(), 4u);
    EXPECT_EQ(bl::RunStats::pixelsPainted, 1);
}

TEST_F(PelletMove, ABurstShowsAtOnceWhenThePixelIsNearTheExit) {
    const auto pixels = MakePixels({"ff0000ff"});
    // Ten units is already inside the burst distance of 15, so the step made within MoveToPixel
    // has to raise the burst without a further frame.
    pixels[0]->transform().SetPosition(exitPoint->Position() + glm::vec3(0, 0, 10));
    bl::PelletMove& bead = BeadLeavingTube(kRed, exitPoint->Position());
    bead.MoveToPixel(*pixels[0]);
    EXPECT_EQ(events.Count("Particle Death"), 1u);
}

TEST_F(PelletMove, ReleashDropsTheBeadBackIntoPlay) {
    bl::PelletMove& bead = FloorBead(kRed);
    GetSucked(bead);
    // Stops the trip on the exit leg, where the bead has its travel particle on and a changed
    // scale to undo.
    ASSERT_GT(StepUntil([&] { return bead.transform().Parent() == exitPoint; }), 0);
    bead.Releash();
    auto* body = bead.GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(bead.IsMoving());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_EQ(bead.transform().Parent(), nullptr);
    EXPECT_EQ(bead.transform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(bead.travelParticle->ActiveSelf());
    // Half a second is far longer than the rest of the trip, so a routine still running would have
    // raised PixelPaint by now.
    Step(30);
    EXPECT_EQ(events.Count("PixelPaint"), 0u) << "the tube routine was stopped";
    // It can be taken in again.
    GetSucked(bead);
    EXPECT_TRUE(bead.IsMoving());
}
