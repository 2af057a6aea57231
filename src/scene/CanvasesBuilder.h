#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

// The main scene's screen-space canvases (see MainCanvases); later builders put their UI on them.
MainCanvases BuildCanvases(const SceneContext& ctx);

} // namespace beadloom
