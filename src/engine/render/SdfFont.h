#pragma once

#include "engine/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

class UiDrawList;

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
    // Distance from the font's ascender to its descender in pixels (about one line).
    float size = 32.0f;
    Color color = Color::White();
    Color outlineColor = Color::Black();
    // Outline thickness outside the glyph edge, in pixels at this size; 0 for none. Capped by
    // the atlas's distance spread (about size / 8 with the default options).
    float outlineWidth = 0.0f;
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    // Break lines at spaces to fit the rectangle's width ('\n' always breaks).
    bool wrap = false;
    float lineSpacing = 1.0f; // multiplies the font's line height
};

struct SdfFontOptions {
    float glyphPixelHeight = 48.0f; // ascender-to-descender height of the glyphs in the atlas
    int padding = 6;                // distance spread around each glyph, atlas pixels
    int atlasWidth = 1024;
    // Drawn besides ASCII 32..126 when the font has them.
    std::u32string extraCodepoints = U"\u00d7\u2022\u2026\u00b7\u00b0\u00e9";
};

// A font as one signed-distance-field atlas, built at load with stb_truetype: crisp at any size
// with smooth (anti-aliased) edges and an optional outline. A character the font lacks is drawn
// as '?'. Text is UTF-8.
class SdfFont {
public:
    struct Glyph {
        Rect uv;          // area in the atlas, texture coordinates (v up)
        glm::vec2 offset; // from the pen (on the baseline) to the quad's top-left, atlas pixels, y down
        glm::vec2 size;   // quad size, atlas pixels
        float advance = 0.0f;
    };

    // Loads "<name>.ttf" through Resources (e.g. "Fonts/GameFont"). A missing or unreadable font
    // logs a warning naming it and returns null.
    static std::shared_ptr<SdfFont> Load(std::string_view name, const SdfFontOptions& options = {});
    static std::shared_ptr<SdfFont> FromTtf(std::vector<unsigned char> ttf, std::string_view name,
                                            const SdfFontOptions& options = {});
    // The checks run on a font's bytes before stb_truetype (which does no bounds checks) sees
    // them: the table directory and every table it reads lie inside the file, every glyph's
    // location lies in glyf and its outline in its own range, the metrics and the character maps
    // fit their tables. "" for a font that passes, else what is wrong.
    static std::string CheckTrueType(const std::vector<unsigned char>& ttf);
    ~SdfFont();
    SdfFont(const SdfFont&) = delete;
    SdfFont& operator=(const SdfFont&) = delete;

    const std::string& Name() const { return _name; }
    const std::shared_ptr<Texture>& Atlas() const { return _atlas; }
    bool HasGlyph(char32_t codepoint) const { return _glyphs.count(codepoint) != 0; }

    float LineHeight(float size) const { return _lineHeight * size / _options.glyphPixelHeight; }
    // Width of the widest line and height of all lines, in pixels. With maxWidth > 0 lines are
    // wrapped at spaces as AppendText does with wrap on.
    glm::vec2 MeasureText(std::string_view utf8, float size, float maxWidth = 0.0f,
                          float lineSpacing = 1.0f) const;

    // Lays the text out inside `rect` (a zero-size rect aligns around a point) and appends its
    // glyph quads as one SdfText batch. Returns the area the text covers.
    Rect AppendText(UiDrawList& list, std::string_view utf8, const Rect& rect, const TextStyle& style) const;

private:
    struct Line {
        std::u32string text;
        float width = 0.0f; // atlas pixels
    };

    SdfFont() = default;
    const Glyph* GlyphFor(char32_t c) const;
    float Kerning(char32_t a, char32_t b) const;
    float WidthOf(std::u32string_view text) const; // atlas pixels
    std::vector<Line> Layout(std::string_view utf8, float maxWidthAtlas) const;

    std::string _name;
    SdfFontOptions _options;
    std::vector<unsigned char> _ttf;
    std::unique_ptr<stbtt_fontinfo> _info; // kept for kerning of pairs beyond ASCII
    float _scale = 1.0f;                   // font units to atlas pixels
    float _ascent = 0.0f;                  // atlas pixels
    float _descent = 0.0f;                 // atlas pixels (negative)
    float _lineHeight = 0.0f;              // atlas pixels
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::vector<float> _asciiKerning; // 95 x 95, atlas pixels
    std::shared_ptr<Texture> _atlas;
};

} // namespace engine
