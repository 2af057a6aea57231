/*
 * Walks from an object up through its ancestors and folds the enabled groups into one effect:
 * alphas multiply, and a flag stays true only while every group agrees.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

CanvasGroup::Effect CanvasGroup::CombinedAt(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        const RectTransform* rt = RectTransform::Find(t->gameObject());
        const CanvasGroup* g =
            rt != nullptr ? rt->UiSiblings().canvasGroup : t->gameObject().GetComponent<CanvasGroup>();
        // A disabled group is skipped whole, so its ignoreParentGroups does not stop the walk
        // either.
        if (g == nullptr || !g->Enabled()) {
            continue;
        }
        e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
        // Tested after this group's own settings are folded in: with alpha 0.5 here and 0.5 above,
        // the result is 0.5 and not 0.25.
        if (g->ignoreParentGroups) {
            break;
        }
    }
    return e;
}

} // namespace engine
