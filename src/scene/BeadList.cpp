/*
 * Keeps a list of bead handles and rebuilds it when it is empty or one has died.
 */
#include "scene/BeadList.h"

#include "engine/Scene.h"
#include "gameplay/PelletSetup.h"

#include <algorithm>

namespace beadloom {

// The returned reference is to the kept vector, so a later rebuild invalidates iterators into it.
const std::vector<engine::Handle<PelletSetup>>& BeadList::Get(const engine::Scene& scene) {
    const bool stale = _beads.empty() ||
                       std::any_of(_beads.begin(), _beads.end(), [](const auto& h) { return !h.IsAlive(); });
    if (stale) {
        _beads.clear();
        for (PelletSetup* bead : scene.FindObjectsOfType<PelletSetup>(true)) {
            _beads.emplace_back(bead);
        }
    }
    return _beads;
}

} // namespace beadloom
