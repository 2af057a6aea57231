// Game logic of one frame of play, without physics and rendering: 600 beads on the floor (their
// set-up and movement components, event subscriptions), 20 beads in flight to their pixels, the
// mouth taking in beads of the selected colour from 30 beads that touch it every fixed step, the
// tube following a scripted drag, the painter and the 625 pixels. Frames of 1/60 s on the fixed
// clock; every 10 simulated seconds the level is prepared again (outside the timing) so the
// floor and the flights stay at their counts.
//
// Figure: ms_per_frame, the mean wall time of Scene::RunFrame. Target: <= 0.3 ms.
//
// Run: build-vacuum/bench/bench_gameplay_logic
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/PelletSpawner.h"
#include "gameplay/PipeControl.h"
#include "gameplay/PixelPainter.h"
#include "gameplay/Pool.h"
#include "gameplay/Selector.h"
#include "level/ImagePixel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace bl = beadloom;

constexpr double kTargetMs = 0.3;
constexpr int kFloorBeads = 600;
constexpr int kFlying = 20;
constexpr int kTouchingMouth = 30;
constexpr int kFramesPerLevel = 600;
constexpr double kFrame = 1.0 / 60.0;

const char* const kColors[] = {"e85d75ff", "f3a712ff", "4f9d69ff", "3d7dcaff", "8e6cc9ff",
                               "f28f3bff", "2a9d8fff", "e9c46aff", "264653ff", "c8553dff"};

// Reports the beads lying in the mouth's volume on every fixed step, as the trigger does:
// kTouchingMouth beads, a third of them of the selected colour (the player keeps the tube over
// such beads; one taken in leaves the volume and the next one comes in).
class MouthReports : public engine::Component {
public:
    bl::Selector* mouth = nullptr;
    std::vector<bl::PelletMove*> sameColour;
    std::vector<bl::PelletMove*> otherColours;

protected:
    void FixedUpdate() override {
        int same = 0;
        for (bl::PelletMove* bead : sameColour) {
            if (same == kTouchingMouth / 3) {
                break;
            }
            if (!bead->IsMoving()) {
                mouth->HandleOverlap(*bead->Setup()->model);
                ++same;
            }
        }
        for (size_t i = 0; i < otherColours.size() && static_cast<int>(i) < kTouchingMouth - same; ++i) {
            mouth->HandleOverlap(*otherColours[i]->Setup()->model);
        }
    }
};

engine::Template BeadTemplate(std::shared_ptr<engine::Mesh> mesh) {
    return [mesh](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& bead = s.CreateGameObject("Bead", parent);
        engine::GameObject& model = s.CreateGameObject("Model", &bead.transform());
        model.AddComponent<engine::MeshRenderer>().mesh = mesh;
        engine::GameObject& trail = s.CreateGameObject("Trail", &bead.transform());
        engine::GameObject& travel = s.CreateGameObject("Travel", &bead.transform());
        travel.AddComponent<engine::MeshRenderer>().mesh = mesh;
        travel.SetActive(false);
        engine::GameObject& entry = s.CreateGameObject("Entry", &bead.transform());
        entry.AddComponent<engine::MeshRenderer>().mesh = mesh;
        entry.SetActive(false);
        auto& setup = bead.AddComponent<bl::PelletSetup>();
        setup.model = &model;
        setup.trail = &trail;
        auto& move = bead.AddComponent<bl::PelletMove>();
        move.forceToMove = 10.0f;
        move.travelingSpeedFactor = 0.05f; // slow enough that the flights last the whole level
        move.travelingScaleFactor = 0.0f;
        move.travelParticle = &travel;
        move.entryParticle = &entry;
        return bead;
    };
}

class Play {
public:
    Play() {
        engine::Time::ResetForTests();
        engine::Random::InitState(7);
        engine::Debug::SetQuiet(true);
        bl::GameData::ResetForTests();
        bl::EventsManager::ResetAllForTests();

        auto source = std::make_unique<engine::ScriptedInputSource>();
        _input = source.get();
        scene.AddSystem<engine::InputSystem>(std::move(source));

        // The picture: 625 pixels in a 25 x 25 grid far behind the floor.
        for (int k = 0; k < 625; ++k) {
            engine::GameObject& go = scene.CreateGameObject("ImagePixel" + std::to_string(k));
            go.transform().SetPosition(
                {static_cast<float>(k % 25) - 12.0f, 30.0f - static_cast<float>(k / 25), 60.0f});
            _pixels.push_back(&go.AddComponent<bl::ImagePixel>());
        }
        scene.CreateGameObject("Painter").AddComponent<bl::PixelPainter>();

        engine::GameObject& poolObject = scene.CreateGameObject("BeadPool");
        poolObject.transform().SetPosition({0, -50, 0});
        poolObject.SetActive(false);
        auto& pool = poolObject.AddComponent<bl::Pool>();
        pool.numberOfObjects = kFloorBeads + kFlying + 20;
        pool.objectToPool = BeadTemplate(engine::Mesh::Sphere(8, 6));
        poolObject.SetActive(true);
        _pool = &pool;
        _spawner = &scene.CreateGameObject("Spawner").AddComponent<bl::PelletSpawner>();
        _spawner->poolToDrawFrom = &pool;

        engine::GameObject& tube = scene.CreateGameObject("Tube");
        tube.SetActive(false);
        engine::GameObject& model = scene.CreateGameObject("TubeModel", &tube.transform());
        model.AddComponent<engine::MeshRenderer>();
        auto point = [&](const char* name, glm::vec3 at) {
            engine::Transform& t = scene.CreateGameObject(name, &tube.transform()).transform();
            t.SetLocalPosition(at);
            return &t;
        };
        engine::GameObject& mouthObject = scene.CreateGameObject("Mouth", &tube.transform());
        mouthObject.AddComponent<engine::MeshRenderer>();
        _mouth = &mouthObject.AddComponent<bl::Selector>();
        _mouth->entryPoint = point("Entry", {0, 1, 0});
        _mouth->turnPoint = point("Turn", {0, 6, 0});
        _mouth->exitPoint = point("Exit", {0, 6, 3});
        _mouth->pipePulse = [] {};
        _mouth->bottomExtraAnimator = [](const std::string&) {};
        _mouth->topExtraAnimator = [](const std::string&) {};
        auto& pipe = tube.AddComponent<bl::PipeControl>();
        pipe.tubeModel = &model;
        pipe.selector = _mouth;
        tube.SetActive(true);
        _reports = &scene.CreateGameObject("MouthReports").AddComponent<MouthReports>();
        _reports->mouth = _mouth;

        LoadLevel();
        scene.RunFrame(kFrame);
    }

    ~Play() {
        bl::EventsManager::ResetAllForTests();
        bl::GameData::ResetForTests();
    }

    // A fresh level: 600 beads on the floor, a colour selected, 20 beads flying, the finger down.
    void LoadLevel() {
        bl::EventsManager::OnLevelPreload();
        std::vector<std::string> grid(625);
        for (size_t k = 0; k < grid.size(); ++k) {
            grid[k] = kColors[k % 10];
        }
        for (int k = 0; k < 625; ++k) {
            _pixels[static_cast<size_t>(k)]->SetPixel(grid[static_cast<size_t>(k)]);
        }
        bl::GameData::unpaintedPixelsGenerated.assign(_pixels.begin(), _pixels.end());
        bl::GameData::RemoveUnusedPixels();
        _spawner->SpawnPellets(grid, nullptr);
        const engine::Color selected = _pixels[1]->PixelColor();
        bl::GameData::currentColorSelected = selected;
        bl::EventsManager::OnColorSelected(selected);
        bl::GameData::gameStarted = true;

        _reports->sameColour.clear();
        _reports->otherColours.clear();
        for (bl::PelletMove* b : scene.FindObjectsOfType<bl::PelletMove>()) {
            if (b->Setup()->IsSet()) {
                (b->MyColor() == selected ? _reports->sameColour : _reports->otherColours).push_back(b);
            }
        }
        for (int i = 0; i < kFlying; ++i) {
            engine::GameObject* go = _pool->ReturnObjectFromPool();
            auto* setup = go->GetComponent<bl::PelletSetup>();
            setup->SetForPoolUse();
            setup->SetPellet(selected);
            go->transform().SetPosition({0, 6, 3});
            go->GetComponent<bl::PelletMove>()->SetIsMoving(true);
            go->GetComponent<bl::PelletMove>()->MoveToPixel(*_pixels[static_cast<size_t>(600 + i)]);
        }
        // No drag ray can hit without physics: suction is switched on as a drag would.
        _mouth->SetSuck(true);
        _input->Clear();
        _input->SetPointer({540, 1400}, true);
        _frame = 0;
    }

    // One frame; the finger sweeps left and right.
    void Frame() {
        const float x =
            540.0f +
            300.0f * static_cast<float>((_frame % 120) < 60 ? (_frame % 60) : 60 - (_frame % 60)) / 60.0f;
        _input->MoveTo({x, 1400.0f}).NextFrame();
        scene.RunFrame(kFrame);
        ++_frame;
    }
    bool LevelOver() const { return _frame >= kFramesPerLevel; }

    engine::Scene scene{"GameplayLogic"};

private:
    engine::ScriptedInputSource* _input = nullptr;
    std::vector<bl::ImagePixel*> _pixels;
    bl::Pool* _pool = nullptr;
    bl::PelletSpawner* _spawner = nullptr;
    bl::Selector* _mouth = nullptr;
    MouthReports* _reports = nullptr;
    int _frame = 0;
};

double g_msPerFrame = 0.0;

void BM_GameplayLogicFrame(benchmark::State& state) {
    Play play;
    double seconds = 0.0;
    int64_t frames = 0;
    size_t routines = 0;
    bl::RunStats::Reset();
    for (auto _ : state) {
        if (play.LevelOver()) {
            state.PauseTiming();
            play.LoadLevel();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        play.Frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        routines += play.scene.Routines().ActiveCount();
    }
    g_msPerFrame = frames > 0 ? seconds * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["ms_per_frame"] = g_msPerFrame;
    state.counters["target_ms"] = kTargetMs;
    // Routines running per frame (flights and tube travel) and beads taken in per simulated second:
    // evidence that the frame did the work it is meant to.
    state.counters["routines"] =
        frames > 0 ? static_cast<double>(routines) / static_cast<double>(frames) : 0.0;
    state.counters["sucked_per_s"] =
        frames > 0 ? static_cast<double>(bl::RunStats::beadsSucked) / (static_cast<double>(frames) * kFrame)
                   : 0.0;
}
BENCHMARK(BM_GameplayLogicFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    std::printf("gameplay_logic: game logic of a frame with %d beads on the floor and %d in flight "
                "(no physics, no rendering); target <= %.1f ms\n",
                kFloorBeads, kFlying, kTargetMs);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("gameplay_logic: %.4f ms per frame (target <= %.1f ms): %s\n", g_msPerFrame, kTargetMs,
                g_msPerFrame <= kTargetMs ? "met" : "NOT met");
    return 0;
}
