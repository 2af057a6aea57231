#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <deque>

namespace beadloom {

class ImagePixel;
class PelletMove;

// Gives each bead that leaves the tube the first still-unassigned pixel of the selected colour,
// in picture order, and announces what is left.
//
// On ColorSelected it lists the unassigned pixels of that colour (GameData::unpaintedPixelsGenerated
// order). On PixelPaint, for a bead of the selected colour: the bead starts its flight to the
// first listed pixel, the pixel leaves both lists, then ColorCompleted and SendHaptic("Light")
// when it was the colour's last one, then PixelPainted(pixels left). A pixel counts as taken when
// its bead leaves the tube, not when it arrives. A bead of another colour is released and drops
// back onto the floor.
class PixelPainter : public engine::Component {
public:
    void ColorSelected(const engine::Color& myColor);
    void Paint(PelletMove& selectedPelet);

    const engine::Color& CurrentColorSelected() const { return _currentColorSelected; }
    size_t PixelsToPaintCount() const { return _currentPixelsToPaint.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Color _currentColorSelected{0.0f, 0.0f, 0.0f, 0.0f};
    std::deque<engine::Handle<ImagePixel>> _currentPixelsToPaint;
};

} // namespace beadloom
