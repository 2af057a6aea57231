/*
 * Ensures the masked object has a rect to clip to.
 */
#include "engine/ui/RectMask.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectMask::Awake() {
    RectTransform::Of(gameObject());
}

} // namespace engine
