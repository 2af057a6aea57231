#pragma once

#include "engine/Color.h"
#include "engine/render/Rect.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Texture;

// In an SdfText atlas, alpha 128/255 lies on the glyph edge, more inside, less outside, falling
// to 0 at the font's padding distance.
inline constexpr float kSdfEdgeValue = 128.0f / 255.0f;

// How 2D geometry is shaded.
struct UiMaterial {
    enum class Mode : uint8_t {
        Normal,  // texture times vertex colour; with no texture, the vertex colour alone
        SdfText, // texture alpha is a signed distance field (SdfFont's atlas); vertex colour fills
    };
    const Texture* texture = nullptr;
    Mode mode = Mode::Normal;
    // SdfText only: the outline drawn around the glyphs, and its width as a fraction 0..0.95 of
    // the font's distance spread beyond the glyph edge (SdfFont::AppendText works it out from
    // pixels). 0 draws no outline.
    Color outlineColor = Color::Clear();
    float outlineWidth = 0.0f;

    friend bool operator==(const UiMaterial& a, const UiMaterial& b) {
        return a.texture == b.texture && a.mode == b.mode && a.outlineColor == b.outlineColor &&
               a.outlineWidth == b.outlineWidth;
    }
};

// One vertex of 2D geometry. Position in list units: pixels of the screen for screen-space
// lists (origin top-left, y down), canvas units for world-space lists. Colours packed RGBA8
// (r in the lowest byte), straight alpha. The caller sets position, uv and color; the list
// stamps the rest from the material the vertex is added with, so that geometry of different
// materials can share a draw call.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    uint32_t color = 0xffffffffu;
    uint32_t outlineColor = 0;
    uint8_t shade = 0;        // 0 solid colour, 1 textured, 2 distance-field text
    uint8_t outlineWidth = 0; // SdfText outline width * 255
    uint16_t unused = 0;
};

// A run of indices added with one material and clip rect.
struct UiBatch {
    UiMaterial material;
    bool clipped = false;
    Rect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// A run of indices the renderer draws in one call: consecutive batches with one texture (or
// none) and one clip rect. Untextured geometry joins any run.
struct UiDrawRun {
    const Texture* texture = nullptr; // null when the run holds only untextured geometry
    bool clipped = false;
    Rect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// 2D triangles for the UI pass, drawn so that the result looks as if they were drawn in the
// order they were added (later on top). DrawRuns() is what the renderer draws: a new draw call
// only where the texture or the clip rect changes (the shading mode and outline travel with each
// vertex); untextured geometry joins any run. Geometry may also join an earlier run of its
// texture and clip rect when it overlaps nothing added to the later runs: it then draws before
// them, which changes no pixel. A page of tiles, each a card, a picture and a name, is so drawn
// in one call per texture rather than one per tile and layer. Batches() lists the geometry by
// material in the final drawing order. Blending is premultiplied: colours given here are
// straight alpha; the shader premultiplies them and colour textures are premultiplied when
// uploaded, so transparent edges never pick up the colour of clear pixels.
//
// The renderer reads the list at EndFrame: keep it alive and unchanged until then. Reuse one
// list per canvas across frames (Clear keeps the memory). Not thread-safe, the getters included
// (they put the runs in their final order on first use after a change).
class UiDrawList {
public:
    void Clear();
    bool Empty() const { return _added.empty(); }

    // Clip rects nest: a pushed rect is intersected with the current one. Geometry added while a
    // clip rect is set is cut to it (in list units).
    void PushClipRect(const Rect& rect);
    void PopClipRect();

    // An axis-aligned rectangle. `uv` gives the texture area in texture coordinates (v up), so
    // the rect's top edge samples uv.YMax() and its bottom edge uv.y.
    void AddRect(const UiMaterial& material, const Rect& rect, Color color, const Rect& uv = {0, 0, 1, 1});
    // Any quad: four vertices in order around it (e.g. top-left, top-right, bottom-right,
    // bottom-left), for rotated or skewed images.
    void AddQuad(const UiMaterial& material, const std::array<UiVertex, 4>& corners);
    // Triangles; indices refer to `vertices` (0-based).
    void AddTriangles(const UiMaterial& material, std::span<const UiVertex> vertices,
                      std::span<const uint32_t> indices);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    // Indices in drawing order: the runs one after the other.
    const std::vector<uint32_t>& Indices() const;
    const std::vector<UiBatch>& Batches() const;
    const std::vector<UiDrawRun>& DrawRuns() const;

    static uint32_t PackColor(Color color);

    // How many runs back geometry may move to join a run of its texture.
    static constexpr size_t kMaxRunsBack = 16;

private:
    // One AddTriangles call: its indices in _added from `first`.
    struct Piece {
        UiMaterial material;
        uint32_t run = 0;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    struct RunState {
        const Texture* texture = nullptr;
        bool clipped = false;
        Rect clip;
        Rect bounds; // of everything in the run (list units, cut to the clip)
        bool hasBounds = false;
    };
    // The run that geometry with this texture and bounds goes into (a new one at the end when no
    // earlier run can take it).
    uint32_t RunFor(const Texture* texture, const Rect& bounds, bool hasBounds);
    bool OverlapsRun(uint32_t run, const Rect& bounds) const;
    void Arrange() const;

    std::vector<UiVertex> _vertices;
    std::vector<uint32_t> _added; // indices in the order they were added
    std::vector<Piece> _pieces;
    std::vector<RunState> _runState;
    std::vector<std::vector<Rect>> _runRects; // each run's pieces' bounds (capacity kept)
    std::vector<Rect> _clipStack;

    mutable bool _arranged = true;
    mutable std::vector<uint32_t> _indices;
    mutable std::vector<UiBatch> _batches;
    mutable std::vector<UiDrawRun> _runs;
    mutable std::vector<uint32_t> _order; // piece indices by run, then by addition
    mutable std::vector<uint32_t> _runStarts;
};

} // namespace engine
