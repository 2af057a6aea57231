// The tube's effects: the particle streams, the pulses, the FX manager's bursts and the rotor.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Churning.h"
#include "gameplay/FXManager.h"
#include "gameplay/PipeParticlesControl.h"
#include "gameplay/PipePulse.h"
#include "gameplay/PipePulseDestroy.h"
#include "gameplay/Pool.h"
#include "gameplay/PoolParticle.h"

#include "support/GameTest.h"

#include <glm/gtc/quaternion.hpp>

namespace bl = beadloom;
using engine::LogLevel;

namespace {

const engine::Color kRed{1, 0, 0, 1};

// Fixture with a scripted pointer and a UI event system on a 1080 by 1920 screen, so a test can
// decide in each frame whether the finger is up, on open floor or over a UI element.
class TubeEffects : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::vec2(1080, 1920));
        // Taken before the move below empties source. Ownership goes to the input system, and this
        // raw pointer only steers it.
        input = source.get();
        scene->AddSystem<engine::InputSystem>(std::move(source));
        scene->AddSystem<engine::EventSystem>(*scene);
        engine::Screen::SetSize(1080, 1920);
    }
    // A button-sized image centred on the screen point.
    void MakeButton(glm::vec2 screen) {
        engine::GameObject& canvas = scene->CreateGameObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& go = scene->CreateGameObject("Button", &canvas.transform());
        go.AddComponent<engine::Image>();
        // Turns a screen point, measured from the top left with y down, into an offset from the
        // canvas centre with y up. The point (540, 1700) becomes (0, -740).
        engine::RectTransform::Of(go).Place({0.5f, 0.5f}, {200, 200}, {screen.x - 540, 960 - screen.y});
    }
    engine::ScriptedInputSource* input = nullptr;
};

TEST_F(TubeEffects, StreamsRunWhileHeldOnOpenFloorWithAColourSelected) {
    const glm::vec2 floor{540, 400};
    const glm::vec2 button{540, 1700};
    MakeButton(button);
    engine::GameObject& tube = scene->CreateGameObject("Tube");
    // Stays inactive until both streams are assigned, so the control does not start with null
    // pointers.
    tube.SetActive(false);
    auto& entry = scene->CreateGameObject("Entry", &tube.transform()).AddComponent<engine::ParticleSystem>();
    auto& exit = scene->CreateGameObject("Exit", &tube.transform()).AddComponent<engine::ParticleSystem>();
    // The half alpha differs from that of kRed, so the check at the end can tell a kept alpha from
    // a copied one.
    entry.startColor = {1, 1, 1, 0.5f};
    auto& streams = tube.AddComponent<bl::PipeParticlesControl>();
    streams.entryParticle = &entry;
    streams.exitParticle = &exit;
    tube.SetActive(true);

    enum Pointer { Up, HeldOnFloor, HeldOnButton };
    enum Selection { Keep, Select, Complete, Win };
    struct Row {
        Pointer pointer;
        Selection selection;
        bool running;
    };
    // The rows form one continuous run, so their order matters. HeldOnButton gives false in the
    // third row, where the press began on the button, but true in the fifth, because the fourth
    // row had already started the streams.
    const Row rows[] = {
        {HeldOnFloor, Keep, false},     // nothing selected yet
        {Up, Select, false},            // selected, finger up
        {HeldOnButton, Keep, false},    // held on a palette button
        {HeldOnFloor, Keep, true},      // onto open floor
        {HeldOnButton, Keep, true},     // a drag already running continues over a button
        {Up, Keep, false},              // lifted
        {HeldOnFloor, Keep, true},      // again
        {HeldOnFloor, Complete, false}, // colour completed while the finger is down
        {HeldOnFloor, Keep, false},
        {HeldOnFloor, Select, true}, // a new selection restarts them on the first frame
        {HeldOnFloor, Win, false},
    };
    int i = 0;
    for (const Row& r : rows) {
        // The event is raised before the pointer is set and the frame is stepped, so a single
        // frame has to react to both.
        switch (r.selection) {
        case Select: bl::EventsManager::OnColorSelected(kRed); break;
        case Complete: bl::EventsManager::OnColorCompleted(kRed); break;
        case Win: bl::EventsManager::OnLevelWon(); break;
        case Keep: break;
        }
        if (r.pointer == Up) {
            input->SetPointer(floor, false);
        } else {
            input->SetPointer(r.pointer == HeldOnFloor ? floor : button, true);
        }
        Step(1);
        EXPECT_EQ(entry.IsPlaying(), r.running) << "row " << i;
        EXPECT_EQ(exit.IsPlaying(), r.running) << "row " << i;
        ++i;
    }
    // The selected colour with the stream's own alpha.
    EXPECT_EQ(entry.startColor, (engine::Color{1, 0, 0, 0.5f}));
    // The exit stream kept its default alpha, which is expected to be 1, so here the result equals
    // kRed exactly.
    EXPECT_EQ(exit.startColor, kRed);
}

// Fixture for a tube whose pulses travel a spline that finishes exactly at the End anchor. The
// tube stands off the origin, so local and world space differ: the anchor is at (0, 6, 1.6) in the
// tube and at (3, 6, 3.6) in the world.
class TubePulse : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject& tube = scene->CreateGameObject("Tube");
        tube.transform().SetPosition({3, 0, 2});
        end = &scene->CreateGameObject("End", &tube.transform()).transform();
        end->SetLocalPosition({0, 6, 1.6f});
        tube.SetActive(false);
        pulse = &tube.AddComponent<bl::PipePulse>();
        pulse->spawnDelay = 0.5f;
        pulse->pulseMoveDelay = 0.35f;
        pulse->spline =
            engine::CatmullRomPath({{0, 1, 0}, {0, 3, 0}, {0, 5.7f, 0.05f}, {0, 6, 0.45f}, {0, 6, 1.6f}});
        pulse->lastSplineAnchor = end;
        // Pulses become children of the given parent, which is how Alive finds them. The renderer
        // is there so that a test can read the tint back.
        pulse->pipePulseTemplate = [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& go = s.CreateGameObject("Pulse", parent);
            go.AddComponent<engine::MeshRenderer>();
            go.AddComponent<bl::PipePulseDestroy>();
            return go;
        };
        tube.SetActive(true);
        Step(1);
    }
    // Leaves out the End anchor, which is also a child of the tube. Any further fixed child added
    // in SetUp would have to be subtracted too.
    int Alive() const { return static_cast<int>(pulse->transform().Children().size()) - 1; }

    bl::PipePulse* pulse = nullptr;
    engine::Transform* end = nullptr;
};

TEST_F(TubePulse, AtMostOnePulsePerSpawnDelayAndEveryPulseEnds) {
    // Lets a full spawn delay pass, so the first call in the loop cannot be held back by a delay
    // counted from the start.
    StepSeconds(0.5);
    bl::GameData::currentColorSelected = kRed;
    // Beads entering 0.1 s apart for 1.2 s: pulses at 0, 0.5 and 1.0 s.
    for (int k = 0; k < 12; ++k) {
        pulse->SpawnPulse();
        StepSeconds(0.1);
    }
    // The calls come at 0.0 to 1.1 s, so nine of the twelve must add nothing.
    EXPECT_EQ(pulse->PulsesSpawned(), 3);
    const auto children = pulse->transform().Children();
    // At 1.2 s the pulses are about 1.2, 0.7 and 0.2 s old, and only the youngest is still
    // travelling. This must be an ASSERT: with no pulse left, the last child would be the anchor,
    // which has no renderer to read below.
    ASSERT_EQ(Alive(), 1);
    engine::Transform* last = children.back();
    EXPECT_EQ(last->gameObject().GetComponent<engine::MeshRenderer>()->GetColor("_Color"), kRed);
    StepSeconds(0.5);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(TubePulse, APulseThatMissesTheAnchorEndsWithItsRun) {
    StepSeconds(0.5);
    end->SetLocalPosition({0, 6, 1.7f}); // the anchor is no longer where the run ends
    pulse->SpawnPulse();
    // The checks at 0.3 s and 0.5 s bracket the pulseMoveDelay of 0.35 s, so the pulse must
    // neither vanish early nor linger.
    StepSeconds(0.3);
    EXPECT_EQ(Alive(), 1);
    StepSeconds(0.2);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(TubeEffects, FxManagerPlaysTintedBurstsFromNamedPools) {
    engine::GameObject& fxObject = scene->CreateGameObject("FX");
    fxObject.SetActive(false);
    auto& fx = fxObject.AddComponent<bl::FXManager>();
    // The object's name is the key that OnSpawnParticle uses to pick the pool.
    engine::GameObject& poolObject = scene->CreateGameObject("Death", &fxObject.transform());
    auto& pool = poolObject.AddComponent<bl::Pool>();
    pool.numberOfObjects = 2;
    pool.objectToPool = [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& go = s.CreateGameObject("Burst", parent);
        auto& p = go.AddComponent<engine::ParticleSystem>();
        p.bursts = {{0.0f, 5}};
        // A nested system, so the loop below also proves that tint and playback reach the children
        // of a burst.
        s.CreateGameObject("Sparks", &go.transform()).AddComponent<engine::ParticleSystem>();
        go.AddComponent<bl::PoolParticle>();
        return go;
    };
    fx.fxParticlesPools.push_back(&pool);
    fxObject.SetActive(true);

    bl::EventsManager::OnSpawnParticle("Death", {1, 2, 3}, kRed);
    EXPECT_EQ(fx.BurstsPlayed(), 1);
    EXPECT_EQ(pool.IdleCount(), 1u);
    bl::EventsManager::OnSpawnParticle("Death", {1, 2, 3}, kRed);
    bl::EventsManager::OnSpawnParticle("Death", {1, 2, 3}, kRed); // the pool is empty
    EXPECT_EQ(fx.BurstsPlayed(), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Empty queue"));
    // Both bursts are out of the pool here, and each brings its own system and the nested one.
    for (auto* system : scene->FindObjectsOfType<engine::ParticleSystem>()) {
        EXPECT_EQ(system->startColor, kRed);
        EXPECT_TRUE(system->IsPlaying());
    }
    StepSeconds(0.55);
    EXPECT_EQ(pool.IdleCount(), 2u); // back after 0.5 s

    // An unknown name must only log a warning and leave the burst count at 2.
    bl::EventsManager::OnSpawnParticle("Sparkle", {0, 0, 0}, kRed);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "Pool with name Sparkle does not exist in the pool list of the FX Manager"));
    EXPECT_EQ(fx.BurstsPlayed(), 2);
}

TEST_F(TubeEffects, ChurningSpinsAboutItsOwnUpAxis) {
    engine::GameObject& go = scene->CreateGameObject("Rotor");
    // With the rotor tilted, a spin about the world's up axis would swing its own up vector and
    // fail the first check below.
    go.transform().SetLocalEulerAngles({90, 0, 0}); // up now points along +z
    go.AddComponent<bl::Churning>().churningSpeed = 90.0f;
    const glm::vec3 upBefore = go.transform().Up();
    StepSeconds(1.0);
    const glm::vec3 up = go.transform().Up();
    EXPECT_NEAR(glm::distance(up, upBefore), 0.0f, 1e-4f);
    // Right starts at (1, 0, 0), and 90 degrees per second for one second brings the dot product
    // to cos 90 = 0. The tolerance allows about 1.1 degrees.
    EXPECT_NEAR(glm::dot(go.transform().Right(), glm::vec3(1, 0, 0)), 0.0f, 2e-2f); // a quarter turn
}

} // namespace
