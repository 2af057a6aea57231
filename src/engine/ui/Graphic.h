#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/render/Rect.h"

namespace engine {

class RectTransform;
class UiMesh;

// Base of everything a canvas draws. A graphic is drawn, and can be hit by pointer ray casts,
// while its object is active and the component is enabled; the colour it is drawn with is
// `color` times the tint its Selectable sets (press and disabled feedback) with the alpha of
// the enclosing canvas groups multiplied in. A graphic whose raycastTarget is false is never
// hit: pointers pass through it to whatever lies behind.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Set by a Selectable driving this graphic; white by default.
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }

    // color x tint, alpha times `groupAlpha`.
    Color DrawColor(float groupAlpha) const;

    // Appends the graphic's geometry for its element's rect (own space, y up) to `mesh`, drawn
    // with DrawColor(groupAlpha).
    virtual void Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const = 0;

    RectTransform& rectTransform() const;

protected:
    void Awake() override;

private:
    Color _tint = Color::White();
};

} // namespace engine
