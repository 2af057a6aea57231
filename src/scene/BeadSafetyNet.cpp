#include "scene/BeadSafetyNet.h"

#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"

#include <algorithm>
#include <cmath>

namespace beadloom {

void BeadSafetyNet::Update() {
    if (engine::Time::TimeSinceStart() < _nextCheck) {
        return;
    }
    _nextCheck = engine::Time::TimeSinceStart() + interval;
    CheckNow();
}

bool BeadSafetyNet::Stuck(size_t index, int state, double now) {
    Watch& w = _watch[index];
    if (state != w.state) {
        w.state = state;
        w.since = now;
        return false;
    }
    return (state == kOnItsWay || state == kInTheAir) && now - w.since >= stuckSeconds;
}

void BeadSafetyNet::CheckNow() {
    const auto& beads = Beads();
    _watch.resize(beads.size());
    const double now = engine::Time::TimeSinceStart();
    for (size_t i = 0; i < beads.size(); ++i) {
        PelletSetup* bead = beads[i].Get();
        if (bead == nullptr) {
            continue;
        }
        if (!bead->IsSet()) {
            continue;
        }
        engine::Transform& t = bead->transform();
        const glm::vec3 p = t.Position();
        auto* move = bead->GetComponent<PelletMove>();
        if (move != nullptr && move->IsFlying()) {
            // A flight always ends at its pixel: dropping it would leave that pixel unpainted.
            Stuck(i, kFlying, now);
            continue;
        }
        const bool onItsWay = move != nullptr && move->IsMoving();
        // Through the tube and to its pixel takes a few seconds, and a bead falls to the floor in
        // less than one: much longer on the way, or up in the air, and it is stuck.
        const int state = onItsWay ? kOnItsWay : p.y > floorCenter.y + stuckHeight ? kInTheAir : kOnTheFloor;
        const bool stuck = Stuck(i, state, now);
        if (onItsWay) {
            if (stuck) {
                const engine::Transform* parent = t.Parent();
                engine::Debug::LogWarning(
                    "BeadSafetyNet: a bead stuck in the tube at ({:.2f}, {:.2f}, {:.2f}) under {} "
                    "with {} routines is dropped back to the floor",
                    p.x, p.y, p.z, parent != nullptr ? parent->gameObject().Name() : "nothing",
                    move->RunningRoutineCount());
                move->Releash();
                ++_rescued;
            }
            continue;
        }
        const float dx = p.x - floorCenter.x;
        const float dz = p.z - floorCenter.z;
        const bool outside = std::abs(dx) > halfWidth || std::abs(dz) > halfDepth;
        if (p.y > lowestY && !outside) {
            // A bead held at rest high above the heap came to rest on something that has moved
            // on (a bead rising in the tube): let it fall.
            auto* body = bead->GetComponent<engine::Rigidbody>();
            if (body != nullptr && p.y > floorCenter.y + stuckHeight && (body->IsSleeping() || stuck)) {
                body->WakeUp();
                body->SetVelocity({0.0f, -1.0f, 0.0f});
                ++_woken;
            }
            continue;
        }
        // Over the edge and low (on top of a wall, or falling past it) it has left; one still high
        // in the air over the edge may yet land inside.
        if (p.y > lowestY && outside && p.y > floorCenter.y + rimHeight) {
            const auto* body = bead->GetComponent<engine::Rigidbody>();
            if (body == nullptr || (!body->IsSleeping() && !stuck)) {
                continue; // still on its way
            }
        }
        const float margin = 0.6f;
        const glm::vec3 back{floorCenter.x + std::clamp(dx, -halfWidth + margin, halfWidth - margin),
                             floorCenter.y + dropHeight,
                             floorCenter.z + std::clamp(dz, -halfDepth + margin, halfDepth - margin)};
        t.SetPosition(back);
        if (auto* body = bead->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            body->WakeUp();
        }
        ++_rescued;
    }
}

const std::vector<engine::Handle<PelletSetup>>& BeadSafetyNet::Beads() const {
    return _beads.Get(scene());
}

} // namespace beadloom
