/*
 * Walks the hierarchy under each root canvas depth first and records the graphics in the order
 * they are met. Build sets the old element lists aside for reuse, sorts the roots by hierarchy and
 * starts one Visit per root. Visit hands matrix, alpha, raycast and clip state down by value, so
 * one branch cannot affect its siblings. A nested canvas gets its own entry but keeps its root's
 * space. Entries are sorted only after all the walks, because Visit refers to them by index.
 */
#include "engine/ui/UiTree.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace engine {

namespace {

// Sibling indices from the scene root down to the object; the root's index is its place among
// the scene's root objects.
// Where an object stands in the scene's hierarchy: its root's creation order, then the sibling
// index at each level down to it. Comparing paths gives hierarchy (drawing) order.
std::vector<int64_t> HierarchyPath(const GameObject& object) {
    // Indices are collected from the object upwards and then reversed. Sibling index 0 under index
    // 1 under a root with serial 7 gives {7, 1, 0}, which sorts after its ancestors {7} and {7,
    // 1}.
    std::vector<int64_t> path;
    const Transform* t = &object.transform();
    for (; t->Parent() != nullptr; t = t->Parent()) {
        path.push_back(t->GetSiblingIndex());
    }
    path.push_back(static_cast<int64_t>(t->gameObject().CreationSerial()));
    std::reverse(path.begin(), path.end());
    return path;
}

// Has to agree with the matrix UiSpace::ToCanvas uses for plain objects, or the positions listed
// here would differ from the ones it computes.
glm::mat4 PlainLocalMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.LocalPosition());
    m *= glm::mat4_cast(t.LocalRotation());
    return glm::scale(m, t.LocalScale());
}

} // namespace

// The returned reference points into _canvases and is good only until the next NewEntry, which may
// move the vector's storage. Callers finish with it at once and keep the index instead.
UiTree::CanvasEntry& UiTree::NewEntry(Canvas* canvas) {
    CanvasEntry& e = _canvases.emplace_back();
    e.canvas = canvas;
    // The canvas's own list of the last pass, with its capacity: a list handed from canvas to
    // canvas would in time leave every list as long as the longest.
    const auto spare =
        std::find_if(_spare.begin(), _spare.end(), [&](const auto& s) { return s.first == canvas; });
    if (spare != _spare.end()) {
        e.elements = std::move(spare->second);
        e.elements.clear();
        // The last list fills the gap, so nothing has to be shifted; the check keeps a list from
        // being moved onto itself.
        if (spare != _spare.end() - 1) {
            *spare = std::move(_spare.back());
        }
        _spare.pop_back();
    }
    // Recorded before the final sort, which uses it to break ties.
    e.sequence = static_cast<int>(_canvases.size() - 1);
    return e;
}

// Counts room, not elements in use, and includes spare lists that no canvas claimed in the last
// pass.
size_t UiTree::ElementCapacity() const {
    size_t n = 0;
    for (const CanvasEntry& e : _canvases) {
        n += e.elements.capacity();
    }
    for (const auto& [canvas, elements] : _spare) {
        n += elements.capacity();
    }
    return n;
}

void UiTree::Build(Scene& scene, glm::vec2 screenSize) {
    // Lists of canvases not drawn in the last pass go: memory follows what is shown.
    _spare.clear();
    // The canvas pointer serves only as a key to compare, never to reach the canvas, which may
    // have been destroyed since the last pass.
    for (CanvasEntry& e : _canvases) {
        _spare.emplace_back(e.canvas, std::move(e.elements));
    }
    _canvases.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::All()) {
        // Only root canvases start a walk; Visit meets the nested ones on its way down.
        if (&c->scene() == &scene && c->Enabled() && c->gameObject().ActiveInHierarchy() && c->IsRoot()) {
            roots.push_back(c);
        }
    }
    // The lists set aside above stay in _spare in this case and are released by the next Build.
    if (roots.empty()) {
        return;
    }
    std::vector<std::pair<std::vector<int64_t>, Canvas*>> ordered;
    // Paths are worked out once per root, as the sort would otherwise rebuild them at each
    // comparison.
    ordered.reserve(roots.size());
    for (Canvas* c : roots) {
        ordered.emplace_back(HierarchyPath(c->gameObject()), c);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    for (auto& [path, canvas] : ordered) {
        canvas->ApplyScreen(screenSize);
        State state{};
        state.toCanvas = glm::mat4(1.0f);
        state.hasParentRect = false;
        CanvasGroup::Effect above{};
        // Objects above the canvas are not visited, so their groups are folded in here. The
        // canvas's own group is left to Visit; including it here would apply its alpha twice.
        if (const Transform* parent = canvas->transform().Parent()) {
            above = CanvasGroup::CombinedAt(parent->gameObject());
        }
        state.alpha = above.alpha;
        state.blocksRaycasts = above.blocksRaycasts;
        state.clipped = false;
        CanvasEntry& entry = NewEntry(canvas);
        entry.root = canvas;
        Visit(canvas->gameObject(), state, _canvases.size() - 1, true);
    }

    // A world-space canvas with sortOrder 5 still comes before an overlay one with -1. A nested
    // canvas is placed by its root's kind but by its own sortOrder, so it can leave its root's
    // neighbourhood in the list.
    std::stable_sort(_canvases.begin(), _canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const bool ao = a.root->IsOverlay();
        const bool bo = b.root->IsOverlay();
        if (ao != bo) {
            return !ao; // world-space canvases are drawn first, under the overlay ones
        }
        if (a.canvas->sortOrder != b.canvas->sortOrder) {
            return a.canvas->sortOrder < b.canvas->sortOrder;
        }
        return a.sequence < b.sequence;
    });
}

void UiTree::Visit(GameObject& object, const State& parent, size_t entry, bool isCanvasRoot) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    RectTransform* rt = RectTransform::Find(object);
    // Plain objects (no RectTransform) are rare in UI trees: look their components up directly.
    const RectTransform::Siblings plain =
        rt != nullptr ? RectTransform::Siblings{}
                      : RectTransform::Siblings{nullptr, object.GetComponent<Canvas>(),
                                                object.GetComponent<CanvasGroup>(), nullptr, nullptr};
    const RectTransform::Siblings& siblings = rt != nullptr ? rt->UiSiblings() : plain;

    // A disabled nested canvas hides its whole subtree, not just itself.
    if (!isCanvasRoot && siblings.canvas != nullptr) {
        if (!siblings.canvas->Enabled()) {
            return;
        }
        // Read before NewEntry, which may move the entries.
        Canvas* root = _canvases[entry].root;
        CanvasEntry& e = NewEntry(siblings.canvas);
        e.root = root;
        // Changes only this call's copy: descendants go to the new entry, while later siblings
        // still go to the parent's.
        entry = _canvases.size() - 1;
    }

    State state = parent;
    Rect localRect{};
    if (rt != nullptr) {
        if (!isCanvasRoot) {
            // The steps depend on each other: own placement, then arranging the children, then
            // reading the rect and matrix passed down to them. The root canvas skips placement and
            // keeps the identity, as its space is the one everything is measured in.
            rt->ApplyLocal(parent.hasParentRect ? &parent.parentRect : nullptr);
        }
        if (siblings.layoutGroup != nullptr && siblings.layoutGroup->Enabled()) {
            siblings.layoutGroup->Arrange();
        }
        localRect = (parent.hasParentRect && !isCanvasRoot) ? rt->RectIn(parent.parentRect) : rt->GetRect();
        if (!isCanvasRoot) {
            state.toCanvas = parent.toCanvas * rt->LocalMatrix();
        }
        state.parentRect = localRect;
        state.hasParentRect = true;
    } else {
        if (!isCanvasRoot) {
            state.toCanvas = parent.toCanvas * PlainLocalMatrix(object.transform());
        }
        // Children of a plain object have no rect to anchor to. The parentRect copied from above
        // remains in the state but is not read while this is false.
        state.hasParentRect = false;
    }

    // Applied before the element is recorded, so a group also affects the graphic on its own
    // object. Alpha 0.5 inside a group of 0.5 gives 0.25; with ignoreParentGroups it stays 0.5 and
    // the outer raycast flag is dropped too.
    if (const CanvasGroup* g = siblings.canvasGroup; g != nullptr && g->Enabled()) {
        const float a = std::clamp(g->alpha, 0.0f, 1.0f);
        if (g->ignoreParentGroups) {
            state.alpha = a;
            state.blocksRaycasts = g->blocksRaycasts;
        } else {
            state.alpha *= a;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        }
    }

    if (rt != nullptr) {
        // An inactive graphic drops only its own element; the mask and the children below are
        // still handled.
        if (Graphic* graphic = siblings.graphic; graphic != nullptr && graphic->IsActiveAndEnabled()) {
            Element e;
            e.object = &object;
            e.rect = rt;
            e.graphic = graphic;
            e.localRect = localRect;
            e.toCanvas = state.toCanvas;
            e.alpha = state.alpha;
            e.blocksRaycasts = state.blocksRaycasts;
            e.clipped = state.clipped;
            e.clip = state.clip;
            _canvases[entry].elements.push_back(e);
        }
        // Comes after the element is stored, so a mask clips its descendants but not its own
        // graphic. The clip is an axis-aligned box, so a rotated mask clips to its bounds; nested
        // masks narrow it, x 0..10 and 5..15 leaving 5..10.
        if (const RectMask* mask = siblings.rectMask; mask != nullptr && mask->Enabled()) {
            const Rect box = UiSpace::BoundsInCanvas(state.toCanvas, localRect);
            state.clip = state.clipped ? Rect::Intersect(state.clip, box) : box;
            state.clipped = true;
        }
    }

    // Layout writes positions only, never the hierarchy, so the child list stays put.
    for (Transform* child : object.transform().Children()) {
        Visit(child->gameObject(), state, entry, false);
    }
}

} // namespace engine
