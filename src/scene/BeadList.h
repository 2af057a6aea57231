#pragma once

#include "engine/Handle.h"

#include <vector>

namespace engine {
class Scene;
}

namespace beadloom {

class PelletSetup;

// Every bead of a scene, looked up once and kept (the pool makes them at start and never
// destroys them during play); looked up again if one has gone.
class BeadList {
public:
    const std::vector<engine::Handle<PelletSetup>>& Get(const engine::Scene& scene);

private:
    std::vector<engine::Handle<PelletSetup>> _beads;
};

} // namespace beadloom
