/*
 * Checks when the tube's mouth takes beads in: suction on or off, matching colour, delay, booster,
 * upgrades and end-of-frame mode. In most tests the Heap component offers its resting beads to
 * HandleOverlap on every fixed step and logs how far RunStats::beadsSucked rose, so rates can be
 * read from the intakes. The fixture selects red but leaves suction off, so a test must call
 * SetSuck(true) before anything is taken.
 */
#include "GameplayRig.h"

#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using namespace gameplay_rig;

// Reports a heap of beads touching the mouth on every fixed step, as the trigger volume does,
// and records how many beads were taken in at each step. A bead leaves the heap once it moves.
class Heap : public engine::Component {
public:
    bl::Selector* mouth = nullptr;
    std::vector<bl::PelletMove*> beads;
    struct Intake {
        double time;
        int64_t count;
    };
    std::vector<Intake> intakes;

protected:
    void FixedUpdate() override {
        // Comparing the running total around the loop folds all beads taken in one fixed step into
        // a single Intake, whose count exceeds 1 when several went in together.
        const int64_t before = bl::RunStats::beadsSucked;
        for (bl::PelletMove* b : beads) {
            if (!b->IsMoving()) {
                mouth->HandleOverlap(*b->Setup()->model);
            }
        }
        if (bl::RunStats::beadsSucked > before) {
            intakes.push_back({engine::Time::TimeSinceStart(), bl::RunStats::beadsSucked - before});
        }
    }
};

class Selector : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        MakeBeadPool(40);
        MakeTube();
        heap = &scene->CreateGameObject("Heap").AddComponent<Heap>();
        heap->mouth = mouth;
        Select(kRed);
    }
    void AddBeads(const engine::Color& c, int n) {
        for (int i = 0; i < n; ++i) {
            // Places repeat every five beads: bead 7 gets 7 % 5 * 0.3 = 0.6, the same x as bead 2.
            // Heap hands beads to the mouth directly, so their positions do not affect the intake.
            bl::PelletMove& b = FloorBead(c, {static_cast<float>(i % 5) * 0.3f, 0, 0});
            b.GetComponent<engine::Rigidbody>()->SetIsKinematic(true); // keep the heap still
            heap->beads.push_back(&b);
        }
    }
    Heap* heap = nullptr;
};

} // namespace

TEST_F(Selector, WithSuctionOffNoBeadIsTaken) {
    AddBeads(kRed, 5);
    StepSeconds(2);
    EXPECT_EQ(bl::RunStats::beadsSucked, 0);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(Selector, TakesOneBeadPerDelayUnderAHeapStartingOneDelayAfterStart) {
    AddBeads(kRed, 20);
    mouth->SetSuck(true);
    StepSeconds(3.05);
    // At exactly 0.3 s apart, ten intakes would fit between 0.3 s and 3.0 s. Each one can come
    // slightly late and the lateness adds up, so nine is accepted too.
    ASSERT_GE(heap->intakes.size(), 9u);
    EXPECT_LE(heap->intakes.size(), 10u);
    EXPECT_GE(heap->intakes[0].time, 0.3 - 1e-9);
    for (size_t i = 0; i < heap->intakes.size(); ++i) {
        EXPECT_EQ(heap->intakes[i].count, 1) << "one per step at most";
        if (i > 0) {
            const double gap = heap->intakes[i].time - heap->intakes[i - 1].time;
            EXPECT_GE(gap, 0.3 - 1e-6);
            // The timer runs out on a frame but the bead goes in on a physics step, so a gap may
            // exceed the delay by 0.02 s plus one frame, about 0.337 s in all.
            EXPECT_LE(gap, 0.3 + 0.02 + 1.0 / 60.0 + 1e-6);
        }
    }
    // Each intake shows the puff at the mouth with the bead's colour first.
    EXPECT_EQ(events.Count("Particle Exit"), heap->intakes.size());
}

TEST_F(Selector, TheSpeedBoosterTakesSeveralBeadsInOneStep) {
    AddBeads(kRed, 6);
    mouth->SetSuck(true);
    mouth->BoosterActivated(1); // income: no effect
    EXPECT_FALSE(mouth->IsBoosterActive());
    mouth->BoosterActivated(bl::Selector::kSpeedBooster);
    StepSeconds(0.35);
    ASSERT_FALSE(heap->intakes.empty());
    // At the ordinary 0.3 s delay only one bead would fit into this 0.35 s.
    EXPECT_EQ(bl::RunStats::beadsSucked, 6);
    EXPECT_GT(heap->intakes.front().count, 1);

    mouth->BoosterDeactivated(bl::Selector::kSpeedBooster);
    EXPECT_FALSE(mouth->IsBoosterActive());
}

TEST_F(Selector, AfterTenIdleSecondsTheNextBeadIsTakenAtOnce) {
    Step(1);
    StepSeconds(10);
    // The timer keeps falling while nothing is taken: from 0.3, ten seconds bring it to about
    // -9.7.
    EXPECT_LT(mouth->CurrentTimer(), -9.0) << "no lower bound";
    AddBeads(kRed, 3);
    mouth->SetSuck(true);
    Step(2);
    ASSERT_FALSE(heap->intakes.empty());
    EXPECT_EQ(heap->intakes[0].count, 1);
    // An intake starts a full new delay instead of adding one to the overdue timer. Adding 0.3 to
    // -9.7 would leave it negative, and the next beads would follow without a wait.
    EXPECT_EQ(bl::RunStats::beadsSucked, 1) << "then the delay applies again";
}

TEST_F(Selector, ABeadOfAnotherColourIsTakenOnlyOnceItsColourIsSelected) {
    AddBeads(kBlue, 1);
    mouth->SetSuck(true);
    StepSeconds(1);
    EXPECT_EQ(bl::RunStats::beadsSucked, 0);
    Select(kBlue);
    // Two steps are much shorter than the delay, so this also shows that refusing the blue bead
    // did not restart the timer.
    Step(2);
    EXPECT_EQ(bl::RunStats::beadsSucked, 1);
}

TEST_F(Selector, WithUpgradesTheDelayIsReadAfreshAtEveryBead) {
    mouth->upgradesInUse = true;
    bl::GameData::suckDelay = 0.5f;
    Step(1); // Start takes the upgrade's delay
    AddBeads(kRed, 10);
    mouth->SetSuck(true);
    StepSeconds(0.6);
    ASSERT_EQ(heap->intakes.size(), 1u);
    bl::GameData::suckDelay = 0.1f; // bought during play
    // The run reaches about 1.35 s, with intakes expected near 0.5, 1.0 and 1.1 s.
    StepSeconds(0.75);
    ASSERT_GE(heap->intakes.size(), 3u);
    // The second bead still waits the old 0.5 s, because that delay was read when the first bead
    // was taken. The new 0.1 s applies from the second bead on.
    EXPECT_GT(heap->intakes[1].time - heap->intakes[0].time, 0.45);
    EXPECT_LT(heap->intakes[2].time - heap->intakes[1].time, 0.16);
}

TEST_F(Selector, BeadsInsideTheTubeAreIgnored) {
    mouth->SetSuck(true);
    // Lets the starting delay run out, so the refusal below cannot be put down to the timer.
    StepSeconds(0.5);
    bl::PelletMove& bead = FloorBead(kRed);
    // Being parented into the tube is what must rule this bead out: its colour is selected,
    // suction is on and it is not moving.
    bead.transform().SetParent(entryPoint, true);
    mouth->HandleOverlap(*bead.Setup()->model);
    EXPECT_FALSE(bead.IsMoving());
    // And objects that are not beads at all.
    mouth->HandleOverlap(scene->CreateGameObject("Floor"));
    EXPECT_EQ(bl::RunStats::beadsSucked, 0);
}

TEST_F(Selector, EndOfFrameModeTakesEveryMatchingBeadAtTheEndOfTheFrameWhileSuctionHolds) {
    mouth->useEndOfFrameSuckDelay = true;
    AddBeads(kRed, 3);
    // Blue beads take part to show that the colour check still holds when the delay does not.
    AddBeads(kBlue, 2);
    Step(1);
    EXPECT_EQ(bl::RunStats::beadsSucked, 0) << "suction off";

    mouth->SetSuck(true);
    Step(2);
    EXPECT_EQ(bl::RunStats::beadsSucked, 3);
    EXPECT_EQ(events.Count("Particle Exit"), 0u) << "no puff in this mode";
    // The timer is a double loaded from a float, and 0.3f widened is not equal to 0.3, hence the
    // cast. Exact equality holds only if no frame has been subtracted.
    EXPECT_EQ(mouth->CurrentTimer(), static_cast<double>(0.3f)) << "the timer is left alone";
}

TEST_F(Selector, AHiddenMouthTakesNothingAndIgnoresBoosterNotices) {
    AddBeads(kRed, 2);
    mouth->SetSuck(true);
    Step(1);
    // Heap lives on its own object and goes on offering beads, so it is the hidden mouth that
    // turns them down.
    mouth->gameObject().SetActive(false);
    mouth->BoosterActivated(bl::Selector::kSpeedBooster);
    StepSeconds(1);
    EXPECT_FALSE(mouth->IsBoosterActive());
    EXPECT_EQ(bl::RunStats::beadsSucked, 0);
}

TEST_F(Selector, TheTriggerVolumeReportsBeadsLyingInIt) {
    engine::GameObject& floor = scene->CreateGameObject("Floor");
    // A box one unit high centred at y = -0.5 puts the floor's surface at y = 0, which keeps the
    // non-kinematic bead from falling out of the volume.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
    auto& volume = mouth->gameObject().AddComponent<engine::BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetSize({2, 1, 2});
    mouth->transform().SetLocalPosition({0, 0.5f, 0});
    // The bead is not added to the heap, so only the trigger volume can report it to the mouth.
    bl::PelletMove& bead = FloorBead(kRed, {0.2f, 0.3f, 0.1f});
    mouth->SetSuck(true);
    StepSeconds(0.5);
    EXPECT_EQ(bl::RunStats::beadsSucked, 1);
    EXPECT_TRUE(bead.IsMoving());
}

// The shipped suck-delay levels under a heap, at the game's 60 frames per second: each level's
// "Beads/Sec" text is the rate the mouth really takes beads in (the timer counts frames and beads
// are taken on physics steps, so a rate is not simply 1 / delay).
TEST_F(Selector, TheShippedSuckDelayTextsStateTheRealRate) {
    std::ifstream in(std::string(BEADLOOM_ASSETS_DIR) + "/Settings/scene.json");
    const nlohmann::json upgrades = nlohmann::json::parse(in).at("upgrades");
    const auto delays = upgrades.at("suckDelays").get<std::vector<float>>();
    const auto texts = upgrades.at("suckDelayTexts").get<std::vector<std::string>>();
    ASSERT_EQ(delays.size(), texts.size());
    // Each level lays out 16 new beads, and clearing the heap's list only forgets the old ones, so
    // the pool is sized for all levels together.
    MakeBeadPool(20 * static_cast<int>(delays.size()));
    mouth->upgradesInUse = true;
    mouth->SetSuck(true);
    for (size_t level = 0; level < delays.size(); ++level) {
        bl::GameData::suckDelay = delays[level];
        heap->beads.clear();
        AddBeads(kRed, 16);
        StepSeconds(0.5); // the first bead of the heap comes at once
        heap->intakes.clear();
        // Allows time for about ten beads at the stated rate: a text of 5 would give 2 s.
        StepSeconds(10.0 / std::stof(texts[level]));
        ASSERT_GE(heap->intakes.size(), 6u) << texts[level];
        const double span = heap->intakes.back().time - heap->intakes.front().time;
        // A run of n intakes spans n - 1 gaps: ten intakes over 1.8 s make 9 / 1.8 = 5 per second.
        const double rate = static_cast<double>(heap->intakes.size() - 1) / span;
        EXPECT_NEAR(rate, std::stod(texts[level]), std::stod(texts[level]) * 0.03)
            << "level " << level << ": delay " << delays[level];
    }
    EXPECT_NEAR(std::stod(texts.back()) / std::stod(texts.front()), 3.0, 0.15) << "last level about 3x";
}
