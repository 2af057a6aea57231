#pragma once

#include "engine/render/SdfFont.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

// A string drawn with a distance-field font inside its element's rect.
//
// Sizes are in canvas units: fontSize is the height from the font's ascender to its descender
// (about one line). With autoSize the text is drawn at the largest size between minSize and
// maxSize (steps of 0.5) at which it fits the rect (wrapped when wrap is on), or at minSize when
// nothing fits. The outline is drawn outside the glyph edges in outlineColor, outlineWidth canvas
// units wide (the font's atlas caps it at about an eighth of the size); 0 draws none. The outline
// fades with the text: its alpha is scaled by the text's drawn alpha (colour, tint, group).
//
// A text without a font uses the default font (SetDefaultFont); with neither it draws nothing.
class Text final : public Graphic {
public:
    std::string text;
    std::shared_ptr<SdfFont> font;
    float fontSize = 48.0f;
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool wrap = false;
    float lineSpacing = 1.0f;
    bool autoSize = false;
    float minSize = 12.0f;
    float maxSize = 72.0f;

    // The size the text is drawn at in its element's current rect.
    float ResolvedFontSize() const;
    // The size it would be drawn at in a rect of this size.
    float ResolvedFontSize(glm::vec2 rectSize) const;

    void Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const override;

    // The font of texts that have none of their own (shared, may be null).
    static void SetDefaultFont(std::shared_ptr<SdfFont> font);
    static const std::shared_ptr<SdfFont>& DefaultFont();

    const SdfFont* EffectiveFont() const;

private:
    struct AutoSizeCache {
        std::string text;
        glm::vec2 rectSize{-1.0f};
        float minSize = 0, maxSize = 0, lineSpacing = 0;
        bool wrap = false;
        const SdfFont* font = nullptr;
        float result = 0.0f;
    };
    mutable AutoSizeCache _cache;
};

} // namespace engine
