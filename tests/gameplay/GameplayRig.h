/*
 * Builds small scenes for tests of a bead's way from the floor through the tube to the picture,
 * and logs what happens on that way as lines of text. The fixture attaches its log to the event
 * hub during set-up; a test then calls the Make methods for the parts it needs. Beads come from
 * the pool, so MakeBeadPool goes before any bead, and MakeTube goes before GetSucked. Hub events
 * and the tube's own hooks write to the same log, so a test can compare their order.
 */
#pragma once

// Shared set-up of the gameplay tests: a bead pool with beads built like the game's, a tube with
// its three route points, a painter and picture pixels.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/PelletSpawner.h"
#include "gameplay/PixelPainter.h"
#include "gameplay/Pool.h"
#include "gameplay/Selector.h"
#include "level/ImagePixel.h"

#include "support/GameTest.h"

// Collider.h declares its constructor inline over Bullet types it only forward-declares; adding
// a collider component needs their definitions.
#include <btBulletCollisionCommon.h>

#include <string>
#include <vector>

namespace gameplay_rig {

namespace bl = beadloom;

// Records the hub's events of a bead's road as text, in order.
class EventLog {
public:
    std::vector<std::string> lines;

    // Subscribes with this object's address, so the log has to stay where it is afterwards; the
    // fixture keeps it as a member for that reason.
    void Attach() {
        bl::EventsManager::SendHapticEvent.Subscribe(this, &EventLog::Haptic);
        bl::EventsManager::SendSoundEvent.Subscribe(this, &EventLog::Sound);
        bl::EventsManager::PixelPaintedEvent.Subscribe(this, &EventLog::Painted);
        bl::EventsManager::ColorCompletedEvent.Subscribe(this, &EventLog::Completed);
        bl::EventsManager::SpawnParticleEvent.Subscribe(this, &EventLog::Particle);
        bl::EventsManager::PixelPaintEvent.Subscribe(this, &EventLog::Paint);
    }
    void Haptic(const std::string& name) { lines.push_back("Haptic " + name); }
    void Sound(const std::string& name) { lines.push_back("Sound " + name); }
    void Painted(int remain) { lines.push_back("PixelPainted " + std::to_string(remain)); }
    void Completed(const engine::Color&) { lines.push_back("ColorCompleted"); }
    void Particle(const std::string& pool, const glm::vec3&, const engine::Color&) {
        lines.push_back("Particle " + pool);
    }
    void Paint(bl::PelletMove&) { lines.push_back("PixelPaint"); }
    // Compares whole lines, so the argument must be the full recorded text: "Haptic Light" is
    // counted, "Haptic" alone matches nothing.
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : lines) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    // Gives the first match, or the number of lines when there is none. With two lines recorded, a
    // missing one yields 2 and so ranks behind both; a test that compares two positions should
    // therefore also know that the later line was recorded.
    size_t IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) {
                return i;
            }
        }
        return lines.size();
    }
};

inline const engine::Color kRed{1, 0, 0, 1};
inline const engine::Color kBlue{0, 0, 1, 1};

class Rig : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        events.Attach();
    }

    // Bead: Rigidbody, PelletSetup, PelletMove; children Model (renderer + mesh collider), Trail,
    // Travel and Entry particles (renderers, hidden).
    static engine::Template BeadTemplate(std::shared_ptr<engine::Mesh> mesh) {
        // The shared pointer is captured by value, so the beads built from one template share a
        // single mesh, and the template keeps it alive after the caller has returned.
        return [mesh](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& bead = s.CreateGameObject("Bead", parent);
            bead.SetLayer(3);
            bead.AddComponent<engine::Rigidbody>();
            engine::GameObject& model = s.CreateGameObject("Model", &bead.transform());
            model.AddComponent<engine::MeshRenderer>().mesh = mesh;
            model.AddComponent<engine::MeshCollider>().SetSharedMesh(mesh);
            engine::GameObject& trail = s.CreateGameObject("Trail", &bead.transform());
            engine::GameObject& travel = s.CreateGameObject("Travel", &bead.transform());
            travel.AddComponent<engine::MeshRenderer>();
            travel.SetActive(false);
            engine::GameObject& entry = s.CreateGameObject("Entry", &bead.transform());
            entry.AddComponent<engine::MeshRenderer>();
            entry.SetActive(false);
            // Setup and move are added after the children because their fields point at them.
            auto& setup = bead.AddComponent<bl::PelletSetup>();
            setup.model = &model;
            setup.trail = &trail;
            auto& move = bead.AddComponent<bl::PelletMove>();
            move.forceToMove = 10.0f;
            move.travelingSpeedFactor = 2.0f;
            move.travelingScaleFactor = 0.01f;
            move.travelParticle = &travel;
            move.entryParticle = &entry;
            return bead;
        };
    }

    // Creates the pool and a spawner that draws from it, and remembers both for the other helpers.
    // The pool's object is inactive while its count and template are filled in, so that both are
    // in place by the time it is switched on.
    bl::Pool& MakeBeadPool(int count, glm::vec3 where = {0, -50, 0}) {
        beadMesh = engine::Mesh::Sphere(8, 6);
        engine::GameObject& go = scene->CreateGameObject("BeadPool");
        go.transform().SetPosition(where);
        go.SetActive(false);
        auto& pool = go.AddComponent<bl::Pool>();
        pool.numberOfObjects = count;
        pool.objectToPool = BeadTemplate(beadMesh);
        go.SetActive(true);
        beadPool = &pool;
        engine::GameObject& spawnerObject = scene->CreateGameObject("Spawner");
        spawner = &spawnerObject.AddComponent<bl::PelletSpawner>();
        spawner->poolToDrawFrom = &pool;
        return pool;
    }

    // A bead on the floor of the given colour at `where`.
    bl::PelletMove& FloorBead(const engine::Color& color, glm::vec3 where = {0, 0, 0}) {
        // Needs MakeBeadPool to have run and a bead to be left in the pool, since the bead is used
        // right below.
        engine::GameObject* go = beadPool->ReturnObjectFromPool();
        EXPECT_NE(go, nullptr);
        auto* setup = go->GetComponent<bl::PelletSetup>();
        setup->SetForPoolUse();
        setup->SetPellet(color);
        go->transform().SetPosition(where);
        return *go->GetComponent<bl::PelletMove>();
    }

    // A bead as it leaves the tube's exit: kinematic, without gravity, moving.
    bl::PelletMove& BeadLeavingTube(const engine::Color& color, glm::vec3 where) {
        // Starts from a floor bead and sets the exit state by hand, so a test can begin at the
        // tube's end without playing the journey through it.
        bl::PelletMove& bead = FloorBead(color, where);
        auto* body = bead.GetComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        bead.SetIsMoving(true);
        return bead;
    }

    // The tube: route points at (0, 1, 0), (0, 3, 0) and (0, 3, 2); hooks recorded in `events`.
    void MakeTube() {
        // The tube object keeps its default place, so the local points are also the world points:
        // two units up from entry to turn, then two along z to the exit.
        engine::GameObject& tube = scene->CreateGameObject("Tube");
        entryPoint = &scene->CreateGameObject("Entry", &tube.transform()).transform();
        entryPoint->SetLocalPosition({0, 1, 0});
        turnPoint = &scene->CreateGameObject("Turn", &tube.transform()).transform();
        turnPoint->SetLocalPosition({0, 3, 0});
        exitPoint = &scene->CreateGameObject("Exit", &tube.transform()).transform();
        exitPoint->SetLocalPosition({0, 3, 2});
        engine::GameObject& mouthObject = scene->CreateGameObject("Mouth", &tube.transform());
        mouth = &mouthObject.AddComponent<bl::Selector>();
        mouth->entryPoint = entryPoint;
        mouth->turnPoint = turnPoint;
        mouth->exitPoint = exitPoint;
        mouth->suckDelayTimer = 0.3f;
        // The three hooks capture the fixture and append to its log, which puts pulses and
        // animator calls in sequence with the hub's sounds and haptics.
        mouth->pipePulse = [this] { events.lines.push_back("Pulse"); };
        mouth->bottomExtraAnimator = [this](const std::string& s) { events.lines.push_back("Bottom " + s); };
        mouth->topExtraAnimator = [this](const std::string& s) { events.lines.push_back("Top " + s); };
        tubeObject = &tube;
    }

    // Calls the bead directly with the mouth's points and hooks, so neither the Selector's own way
    // of picking up beads nor its suckDelayTimer plays a part.
    void GetSucked(bl::PelletMove& bead) {
        bead.GetSucked(*entryPoint, *turnPoint, *exitPoint, mouth->pipePulse, mouth->bottomExtraAnimator,
                       mouth->topExtraAnimator);
    }

    void MakePainter() { painter = &scene->CreateGameObject("Painter").AddComponent<bl::PixelPainter>(); }

    // Pixels for the given cells, placed in a row at z = 30, published as the level's unpainted
    // pixels in that order.
    std::vector<bl::ImagePixel*> MakePixels(const std::vector<std::string>& cells) {
        std::vector<bl::ImagePixel*> out;
        for (size_t k = 0; k < cells.size(); ++k) {
            engine::GameObject& go = scene->CreateGameObject("ImagePixel" + std::to_string(k));
            // The index becomes x, so the third cell stands at (2, 10, 30) and a pixel's place
            // tells its position in the list.
            go.transform().SetPosition({static_cast<float>(k), 10.0f, 30.0f});
            auto& px = go.AddComponent<bl::ImagePixel>();
            px.SetPixel(cells[k]);
            out.push_back(&px);
        }
        // Replaces the global list instead of adding to it, so a second call leaves just the newer
        // pixels published.
        bl::GameData::unpaintedPixelsGenerated = out;
        return out;
    }

    // Stores the colour before raising the event, so handlers already see the new one in GameData.
    // A pressed palette button does it the other way round: its handlers still see the previous
    // colour.
    void Select(const engine::Color& c) {
        bl::GameData::currentColorSelected = c;
        bl::EventsManager::OnColorSelected(c);
    }

    EventLog events;
    std::shared_ptr<engine::Mesh> beadMesh;
    // These pointers are null until the matching Make method has run. They do not own anything:
    // the objects are created in the scene and are valid as long as they live there.
    bl::Pool* beadPool = nullptr;
    bl::PelletSpawner* spawner = nullptr;
    engine::GameObject* tubeObject = nullptr;
    engine::Transform* entryPoint = nullptr;
    engine::Transform* turnPoint = nullptr;
    engine::Transform* exitPoint = nullptr;
    bl::Selector* mouth = nullptr;
    bl::PixelPainter* painter = nullptr;
};

} // namespace gameplay_rig
