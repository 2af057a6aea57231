#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/RaycastResult.h"

#include <vector>

namespace beadloom {

class ImagePixel;

// Tapping the picture selects the tapped pixel's colour. Each frame in which the pointer goes
// down, the UI under it is ray cast front to back; the first hit whose object name contains
// "ImagePixel" is a picture pixel, and its colour goes to GetPixelColor. A pixel of any state
// counts, painted or not.
//
// With ExtraFunctionalityManager's HighlightPixels on, selecting a colour (by the palette or by a
// tap) shows that colour's still-unassigned pixels translucent in their own colour and clears
// the hints of other colours (the highlight pass). Hears ColorSelected while active.
class PixelAreaSelect : public engine::Component {
public:
    // --- Settings (set with the scene) ---
    // Alpha of highlighted pixels.
    float highlightTransparency = 0.5f;

    // The highlight pass when HighlightPixels is on, then SelectFromPixelArea(color) in every case
    // (the button of that colour, if it still exists, selects itself).
    void GetPixelColor(const engine::Color& color);
    // On ColorSelected: the highlight pass when HighlightPixels is on.
    void HighlightPixels(const engine::Color& color);
    // Every pixel in GameData::unpaintedPixelsGenerated: highlighted at `transparency` when it has
    // `color`, unhighlighted otherwise. Pixels already assigned are not in that list.
    static void HighlightPass(const engine::Color& color, float transparency);
    // The pixel a pointer at this screen position (pixels, origin top-left) is on, or null.
    ImagePixel* PixelUnderPointer(glm::vec2 screenPosition);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<engine::RaycastResult> _hits;
};

} // namespace beadloom
