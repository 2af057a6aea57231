#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "scene/BeadList.h"

#include <glm/vec3.hpp>

#include <vector>

namespace beadloom {

class PelletSetup;

// Keeps every bead in play. A bead on the floor that has left the play area (it fell over a
// wall after being dropped from the tube's exit, or was flung out) is put back above the floor
// at the nearest point inside, at rest, so a level can always be finished. Checked a few times
// a second. A bead held in the tube for stuckSeconds is dropped back to the floor (shown again);
// a bead in flight to its pixel is never touched, since its pixel waits for it.
class BeadSafetyNet : public engine::Component {
public:
    glm::vec3 floorCenter{0.0f};
    float halfWidth = 6.0f; // along x
    float halfDepth = 6.0f; // along z
    float dropHeight = 4.0f;
    float lowestY = -2.0f;     // below this a bead has fallen out
    float rimHeight = 2.5f;    // over the edge and below this (above the floor) a bead has left
    float stuckHeight = 1.6f;  // at rest higher than this above the floor a bead is stuck in the air
    float stuckSeconds = 6.0f; // this long on its way, or up in the air, and a bead is stuck
    float interval = 0.25f;    // seconds between checks

    // Beads put back since the scene started.
    int Rescued() const { return _rescued; }
    // Beads found at rest in the air and woken.
    int Woken() const { return _woken; }
    void CheckNow();

protected:
    void Update() override;

private:
    // The pool's beads (made once, never destroyed in play), looked up on first use.
    const std::vector<engine::Handle<PelletSetup>>& Beads() const;
    mutable BeadList _beads;
    enum State : int { kOnTheFloor = 0, kOnItsWay = 1, kInTheAir = 2, kFlying = 3 };
    struct Watch {
        int state = kOnTheFloor; // where the bead was at the last check
        double since = 0.0;      // when the bead entered that state
    };
    std::vector<Watch> _watch; // per bead, parallel to _beads
    bool Stuck(size_t index, int state, double now);

    double _nextCheck = 0.0;
    int _rescued = 0;
    int _woken = 0;
};

} // namespace beadloom
