#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class PipeControl;
class Selector;

// The tube ("tube"): the root moves over the floor (PipeControl); the model and the mouth (its
// trigger and Selector) ride on it; the route points are direct children of the root so hiding the
// model never stops a bead's road.
struct TubeParts {
    PipeControl* control = nullptr;
    Selector* mouth = nullptr;
};
TubeParts BuildTube(const SceneContext& ctx);

} // namespace beadloom
