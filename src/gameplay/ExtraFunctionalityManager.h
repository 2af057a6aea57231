#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <vector>

namespace beadloom {

class ImagePixel;

// The game's three feature switches, one shared instance per run. The first instance to wake
// registers itself as Instance(); a later one destroys its own object. Instance() is null when
// there is none (the switches then count as off).
//
// HighlightPixels is read by the palette's picture tap (PixelAreaSelect). PixelsWithHoles and
// FillPixels are looks of the picture's pixels; the pixels carry their own copies of them, which
// ApplyLooks fills in (the level library cannot see this class).
class ExtraFunctionalityManager : public engine::Component {
public:
    // --- Settings (set with the scene) ---
    // Selecting a colour shows that colour's unpainted pixels translucent in their own colour.
    bool HighlightPixels = false;
    // Unpainted pixels show the pixel picture with a hole.
    bool PixelsWithHoles = false;
    // A painted pixel shows a small ball instead of its flat colour.
    bool FillPixels = false;

    static ExtraFunctionalityManager* Instance() { return _instance.Get(); }
    // HighlightPixels of the instance; false without one.
    static bool HighlightPixelsOn();

    // Copies PixelsWithHoles and FillPixels into the pixels' look switches.
    void ApplyLooks(const std::vector<ImagePixel*>& pixels) const;
    void ApplyLooks(ImagePixel& pixel) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<ExtraFunctionalityManager> _instance;
};

} // namespace beadloom
