// A level's heap of beads: 600 beads with the convex hull of a bead model dropped from the game's
// stack of positions (10 x 10 blocks, one unit apart, heights 15 down to 4) with random tilts
// onto a floor with low walls, simulated at the fixed step of 0.02 s on one core.
//
// Figures (per model and settings):
//   moving_ms  median physics step while the heap is piled up and still moving (from the moment
//              the last beads land until 95% sleep). Target: <= 1.5 ms.
//   rest_ms    median step over the 100 steps after 95% sleep. Target: <= 0.2 ms.
//   sleep95_s  simulated seconds from the drop until 95% of the beads sleep (20 s: never).
//              Target: <= 4 s.
//   below_floor  beads whose centre ended below the floor's top (fell in or through). Target: 0.
//   sweep_ms   median step while a kinematic trigger the size of the tube's mouth sweeps through
//              the resting heap at 5 units/s, waking what it touches (no target; for reference).
//   sink_mm    deepest point of any bead's mesh below the floor's top at the end (negative: a
//              gap). The physical hull is the mesh's hull with rounded edges (shrunk by the
//              collision margin, which adds it back round), so sharp corners dip a few mm.
//
// Run: taskset -c 6 build/bench/bench_physics_beads   (--benchmark_filter=tuned_ball for one row)
//
// Measured on the development machine (one core; medians vary about 20% between runs and seeds):
//   Bullet's defaults, BeadsBall: moving 8.4-11.9 ms, rest 0.14-0.23 ms, 95% asleep after
//     15-19 s, beads float 40 mm above the floor (hull margin outside the mesh).
//   Tuned (PhysicsWorld::Tuned()), BeadsBall: moving 1.1-1.7 ms, rest 0.07-0.10 ms, 95% asleep
//     after 3.3-3.6 s, deepest point 6-10 mm into the floor, none below it. The other models
//     sleep within 2.7-3.1 s and rest at 0.07-0.11 ms but cost more while moving: 1.3-2.0 ms,
//     donut 2.6-3.5 ms, dice 3.6-4.9 ms (flat faces give four-point contacts, and cubes pile
//     with more overlapping pairs).
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::Rigidbody;

constexpr int kBeads = 600;
constexpr double kStep = 0.02;
constexpr double kMaxSeconds = 20.0;
// The top layer (y = 15) needs about 1.75 s to reach the floor.
constexpr double kLandedSeconds = 1.8;

// A low-poly bead for when the generated models are not there: a squashed 80-triangle sphere
// about 0.5 across.
std::shared_ptr<engine::Mesh> FallbackBead() {
    auto sphere = engine::Mesh::Sphere(8, 6);
    std::vector<engine::MeshVertex> v = sphere->Vertices();
    for (auto& vertex : v) {
        vertex.position *= glm::vec3(0.5f, 0.4f, 0.5f);
    }
    return std::make_shared<engine::Mesh>(std::move(v), sphere->Indices(), "FallbackBead");
}

std::shared_ptr<engine::Mesh> LoadBead(const std::string& model) {
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    if (std::filesystem::exists(std::filesystem::path(BEADLOOM_ASSETS_DIR) / "Models" / (model + ".obj"))) {
        if (auto mesh = engine::Mesh::Load("Models/" + model)) {
            return mesh;
        }
    }
    return FallbackBead();
}

struct HeapResult {
    double movingMs = 0.0;
    double restMs = 0.0;
    double peakMs = 0.0;
    double sleep95 = kMaxSeconds;
    int belowFloor = 0;
    double sinkMm = 0.0;
    double sweepMs = 0.0;
    double asleepAtEnd = 0.0;
    int hullPoints = 0;
    std::string mesh;
};

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Box(engine::Scene& scene, const char* name, glm::vec3 position, glm::vec3 size) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize(size);
}

HeapResult RunHeap(const PhysicsWorld::Settings& settings, const std::string& model, bool bulletMaterial) {
    engine::Time::ResetForTests();
    HeapResult result;
    engine::Scene scene("BeadHeap");
    PhysicsWorld& world = scene.AddSystem<PhysicsWorld>(settings);

    // Floor (top at y = 0) and walls one unit high around the drop area (x -5..4, z -7..2).
    Box(scene, "Floor", {-0.5f, -0.5f, -2.5f}, {20, 1, 20});
    Box(scene, "WallW", {-8.0f, 0.5f, -2.5f}, {0.5f, 1, 15});
    Box(scene, "WallE", {7.0f, 0.5f, -2.5f}, {0.5f, 1, 15});
    Box(scene, "WallS", {-0.5f, 0.5f, -10.0f}, {15, 1, 0.5f});
    Box(scene, "WallN", {-0.5f, 0.5f, 5.0f}, {15, 1, 0.5f});

    const auto mesh = LoadBead(model);
    result.mesh = mesh->Name();
    engine::Random random(20240611);
    std::vector<Rigidbody*> beads;
    for (int n = 0; n < kBeads; ++n) {
        GameObject& bead = scene.CreateGameObject("Bead");
        GameObject& child = scene.CreateGameObject("Model", &bead.transform());
        Rigidbody& body = bead.AddComponent<Rigidbody>();
        beads.push_back(&body);
        auto& collider = child.AddComponent<MeshCollider>();
        collider.SetSharedMesh(mesh);
        if (bulletMaterial) {
            // Bullet's own defaults: friction 0.5, no damping.
            collider.SetMaterial(engine::PhysicsMaterial{0.5f, 0.0f, 0.0f, 0.0f});
            body.SetAngularDrag(0.0f);
        }
        bead.transform().SetPosition({static_cast<float>(n % 10 - 5), static_cast<float>(15 - n / 50),
                                      static_cast<float>(2 - (n % 100) / 10)});
        const float a = static_cast<float>(random.NextRange(-100, 101));
        const float b = static_cast<float>(random.NextRange(-100, 101));
        const float c = static_cast<float>(random.NextRange(-100, 101));
        bead.transform().SetEulerAngles({a, b, c});
    }

    std::vector<double> moving;
    std::vector<double> resting;
    bool reached = false;
    const int maxSteps = static_cast<int>(kMaxSeconds / kStep);
    int step = 0;
    for (; step < maxSteps; ++step) {
        scene.RunFrame(kStep);
        const double t = (step + 1) * kStep;
        const double ms = world.LastStepMilliseconds();
        result.peakMs = std::max(result.peakMs, ms);
        if (reached) {
            resting.push_back(ms);
            if (resting.size() >= 100) {
                break;
            }
            continue;
        }
        if (t >= kLandedSeconds) {
            moving.push_back(ms);
        }
        if (world.SleepingBodyCount() >= static_cast<size_t>(kBeads * 95 / 100)) {
            reached = true;
            result.sleep95 = t;
        }
    }
    if (!reached) {
        // Never 95% asleep: the "rest" figure is the cost of the last 100 steps.
        const size_t n = std::min<size_t>(100, moving.size());
        resting.assign(moving.end() - static_cast<std::ptrdiff_t>(n), moving.end());
    }
    result.movingMs = Median(moving);
    result.restMs = Median(resting);

    float lowest = 1e9f;
    for (Rigidbody* b : beads) {
        const glm::vec3 p = b->transform().Position();
        const glm::quat q = b->transform().Rotation();
        const bool onFloor = p.x > -7.75f && p.x < 6.75f && p.z > -9.75f && p.z < 4.75f;
        if (p.y < 0.0f && onFloor) {
            ++result.belowFloor;
        }
        if (onFloor) {
            for (const engine::MeshVertex& v : mesh->Vertices()) {
                lowest = std::min(lowest, p.y + (q * v.position).y);
            }
        }
    }
    result.sinkMm = -lowest * 1000.0;

    // The tube's mouth (a kinematic trigger 1 x 0.6 x 1 at floor level) sweeps through the heap
    // at 5 units/s for 2 s, waking what it touches, as while the player drags without sucking.
    GameObject& mouth = scene.CreateGameObject("Mouth");
    mouth.transform().SetPosition({-6.0f, 0.3f, -2.5f});
    mouth.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& trigger = mouth.AddComponent<BoxCollider>();
    trigger.SetSize({1.0f, 0.6f, 1.0f});
    trigger.SetIsTrigger(true);
    std::vector<double> sweep;
    for (int i = 0; i < 100; ++i) {
        mouth.transform().Translate({5.0f * static_cast<float>(kStep), 0.0f, 0.0f});
        scene.RunFrame(kStep);
        sweep.push_back(world.LastStepMilliseconds());
    }
    result.sweepMs = Median(sweep);
    result.asleepAtEnd = static_cast<double>(world.SleepingBodyCount()) / kBeads;
    scene.DestroyAllNow();
    return result;
}

void PrintTargets() {
    std::printf("bead heap targets: median step while piled and moving <= 1.5 ms; at rest <= 0.2 ms; "
                "95%% asleep <= 4 s after the drop; no bead below the floor\n");
}

void BM_BeadHeap(benchmark::State& state, bool tuned, const std::string& model) {
    static bool printed = false;
    if (!printed) {
        printed = true;
        PrintTargets();
    }
    engine::Debug::SetQuiet(true);
    const PhysicsWorld::Settings settings = tuned ? PhysicsWorld::Tuned() : PhysicsWorld::BulletDefaults();
    HeapResult r;
    for (auto _ : state) {
        r = RunHeap(settings, model, !tuned);
        state.SetIterationTime(r.movingMs / 1000.0);
    }
    state.counters["moving_ms"] = r.movingMs;
    state.counters["rest_ms"] = r.restMs;
    state.counters["peak_ms"] = r.peakMs;
    state.counters["sleep95_s"] = r.sleep95;
    state.counters["asleep"] = r.asleepAtEnd;
    state.counters["below_floor"] = r.belowFloor;
    state.counters["sink_mm"] = r.sinkMm;
    state.counters["sweep_ms"] = r.sweepMs;
    state.SetLabel(r.mesh + "; targets: moving_ms <= 1.5, rest_ms <= 0.2, sleep95_s <= 4, below_floor 0");
}

} // namespace

BENCHMARK_CAPTURE(BM_BeadHeap, bullet_defaults_ball, false, std::string("BeadsBall"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_ball, true, std::string("BeadsBall"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_heart, true, std::string("BeadsHeart"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_diamondg, true, std::string("BeadsDiamondG"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_dice, true, std::string("BeadsDice"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_diamondb, true, std::string("BeadsDiamondB"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_capsule, true, std::string("BeadsCapsule"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_diamondr, true, std::string("BeadsDiamondR"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_star, true, std::string("BeadsStar"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeadHeap, tuned_donut, true, std::string("BeadsDonut"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
