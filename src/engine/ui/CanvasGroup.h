#pragma once

#include "engine/Component.h"

namespace engine {

// Settings that apply to its object and every UI element below it:
//   alpha           multiplies the alpha of every graphic drawn (nested groups multiply);
//   interactable    false makes every Selectable below non-interactable;
//   blocksRaycasts  false lets pointer ray casts pass through every graphic below.
// ignoreParentGroups stops the groups above from applying here and below. A disabled group has
// no effect.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined settings of every enabled group on `object` and above it.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect CombinedAt(const GameObject& object);
};

} // namespace engine
