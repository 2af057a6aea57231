/*
 * Keeps a list of the live canvases and turns a screen size into the layout size of an overlay
 * root. ApplyScreen stores the size, derives the scale and writes the canvas's RectTransform;
 * ScaleFactor and CanvasToScreen then work from that stored size. Nested and world-space canvases
 * store it too, but their rects are left alone.
 */
#include "engine/ui/Canvas.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {

// Built on first use, so a canvas constructed during static initialisation finds the list ready.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

} // namespace

Canvas::Canvas() {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    ApplyScreen(_screenSize);
}

float Canvas::ScaleFactorFor(glm::vec2 screenSize) const {
    if (!IsOverlay() || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    const float sx = screenSize.x / referenceResolution.x;
    const float sy = screenSize.y / referenceResolution.y;
    switch (matchMode) {
    case MatchMode::MatchWidth: return sx;
    case MatchMode::MatchHeight: return sy;
    case MatchMode::Fit: return std::min(sx, sy);
    }
    return sx;
}

void Canvas::ApplyScreen(glm::vec2 screenSize) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
        return; // a minimised window: keep the last layout
    }
    _screenSize = screenSize;
    if (!IsOverlay()) {
        return;
    }
    if (!IsRoot()) {
        return; // a nested canvas is laid out by its parent
    }
    RectTransform& rt = RectTransform::Of(gameObject());
    const float scale = ScaleFactorFor(screenSize);
    // On a 540 x 1200 screen with the default reference and MatchWidth, the scale is 540 / 1080 =
    // 0.5 and the canvas becomes 1080 x 2400 units.
    const glm::vec2 size = screenSize / scale;
    // With equal anchors the parent's size adds nothing to the rect, so sizeDelta is the size
    // itself. The test spares the tree a new layout while nothing has changed.
    if (rt._sizeDelta != size || rt._pivot != glm::vec2(0.5f) || rt._anchorMin != rt._anchorMax) {
        rt._sizeDelta = size;
        rt._pivot = {0.5f, 0.5f};
        rt._anchorMin = rt._anchorMax = {0.5f, 0.5f};
        rt.UpdateLayout();
    }
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            root = c;
        }
    }
    return *root;
}

bool Canvas::IsVisibleInTree() {
    for (Transform* t = &transform(); t != nullptr; t = t->Parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && !c->Enabled()) {
            return false;
        }
    }
    return true;
}

glm::mat4 Canvas::CanvasToScreen() const {
    if (!IsOverlay()) {
        return glm::mat4(1.0f);
    }
    const float s = ScaleFactor();
    // Scales first, then moves the origin to the screen centre; the negative y scale flips the
    // axis. At 540 x 1200 and scale 0.5, canvas point (100, 200) lands on pixel (320, 500).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(_screenSize * 0.5f, 0.0f));
    return glm::scale(m, glm::vec3(s, -s, 1.0f));
}

} // namespace engine
