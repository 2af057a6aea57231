#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <string_view>

namespace engine {

// A sprite, or without one a solid quad of its colour, drawn over its element's rect.
//
//   Simple  the whole sprite stretched over the rect (preserveAspect: the largest rect of the
//           sprite's aspect inside it, placed by the pivot);
//   Sliced  nine-slice: the sprite's border keeps its size (pixelsPerUnitMultiplier canvas units
//           per border pixel, shrunk evenly when the rect is too small) and the middle stretches;
//   Filled  the part given by fillAmount (0..1): Horizontal from the left or right edge, or
//           Radial360, a pie swept from fillOrigin's edge around the centre, clockwise or not.
//           Angles are measured in the rect's own proportions, so 0.25 covers one quarter of any
//           rect.
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Radial360 };
    // Horizontal fills use Left and Right; Radial360 fills start at the middle of that edge.
    enum class FillOrigin { Bottom, Right, Top, Left };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Top;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    bool fillCenter = true; // Sliced: draw the middle
    float pixelsPerUnitMultiplier = 1.0f;

    // The library's sprite of that name ("" for none: a plain quad of the colour), drawn
    // nine-sliced when the sprite has a border and whole otherwise.
    void SetSprite(std::string_view name);

    void Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const override;

private:
    Rect AspectRect(const Rect& rect) const;
    void PopulateSliced(UiMesh& mesh, const Rect& rect, Color color) const;
    void PopulateHorizontal(UiMesh& mesh, const Rect& rect, Color color, float amount) const;
    void PopulateRadial(UiMesh& mesh, const Rect& rect, Color color, float amount) const;
};

} // namespace engine
