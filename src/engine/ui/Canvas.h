#pragma once

#include "engine/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class RectTransform;

// The root of a tree of UI elements: the elements below it (depth first, parents before children)
// are drawn together, in that order, and canvases are drawn in ascending sortOrder (equal orders
// in hierarchy order). Disabling the component hides and disables its whole tree; a canvas below
// another canvas is drawn in its parent's space but sorted by its own sortOrder.
//
// Screen-space overlay: the canvas covers the screen. It lays out in canvas units at the
// reference resolution (1080 x 1920 portrait): matchMode MatchWidth (the default) scales so the
// reference width fills the screen's width, and the canvas's height follows the screen's aspect
// (1920 at 9:16, taller on taller phones, so anchor screen content to its edges); MatchHeight
// does the same for the height; Fit takes the smaller of the two scales so the whole reference
// area is always visible. The canvas's own RectTransform is sized to the screen in canvas units
// with its pivot at the centre; its Transform is not used for drawing.
//
// World space: the canvas's RectTransform is sized by the scene (sizeDelta) and the canvas's
// Transform places it in the world, one canvas unit being one unit of the Transform's space.
class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    enum class MatchMode { MatchWidth, MatchHeight, Fit };

    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    Canvas();
    ~Canvas() override;
    // Every canvas that exists (in any scene, active or not), for the UI passes. Main thread only.
    static const std::vector<Canvas*>& All();

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortOrder = 0;
    MatchMode matchMode = MatchMode::MatchWidth;
    glm::vec2 referenceResolution = kReferenceResolution;

    bool IsOverlay() const { return renderMode == RenderMode::ScreenSpaceOverlay; }

    // Screen pixels per canvas unit for an overlay canvas at this screen size (1 for world space).
    float ScaleFactorFor(glm::vec2 screenSize) const;
    // The scale factor and screen size of the last layout pass (the reference resolution until
    // the first pass).
    float ScaleFactor() const { return ScaleFactorFor(_screenSize); }
    glm::vec2 ScreenSize() const { return _screenSize; }

    // Overlay: sizes the canvas's rect to the screen and lays its tree out again when the size
    // changed. World space: nothing. Called by every UI pass with the current screen size.
    void ApplyScreen(glm::vec2 screenSize);

    // The outermost canvas above (or at) this one; its render mode and space apply.
    Canvas& RootCanvas();
    bool IsRoot() { return &RootCanvas() == this; }

    // Enabled, and so are all canvases above it.
    bool IsVisibleInTree();

    // Overlay: maps the canvas's own space (canvas units, y up, origin at the screen centre) to
    // screen pixels (origin top-left, y down). Identity for world space.
    glm::mat4 CanvasToScreen() const;

protected:
    void Awake() override;

private:
    glm::vec2 _screenSize = kReferenceResolution;
};

} // namespace engine
