/*
 * Turns a sprite, or a plain colour without one, into quads and triangles in a UiMesh. Populate is
 * the way in: it drops empty rects and picks a builder from the type, the fill amount and the
 * presence of a border. The builders take mesh positions and sprite coordinates from the same
 * fractions or border lines, so a partial fill cuts the picture instead of squeezing it. They keep
 * nothing between calls, so a changed field shows at the next Populate.
 */
#include "engine/ui/Image.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// Overwrites type as well as sprite, so a caller that wants Filled has to set type after this
// call.
void Image::SetSprite(std::string_view name) {
    sprite = name.empty() ? Sprite{} : SpriteLibrary::Get(name);
    type = sprite.border != glm::vec4(0.0f) ? Type::Sliced : Type::Simple;
}

namespace {

constexpr float kPi = 3.14159265358979f;

// The point where the ray from the centre of the square [-1, 1]^2 at `radians` leaves it.
glm::vec2 SquareEdgePoint(float radians) {
    const glm::vec2 d{std::cos(radians), std::sin(radians)};
    // Dividing by the larger component brings it to 1 or -1: 45 degrees gives (1, 1), 30 degrees
    // about (1, 0.577). Cosine and sine are never both 0, so the divisor stays above 0.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

} // namespace

Rect Image::AspectRect(const Rect& rect) const {
    if (!preserveAspect || !sprite.HasTexture() || rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    const glm::vec2 size = sprite.Size();
    const float spriteAspect = size.x / size.y;
    const float rectAspect = rect.width / rect.height;
    const glm::vec2 pivot = RectTransform::Of(gameObject()).Pivot();
    Rect r = rect;
    // The sprite is relatively wider than the rect, so the width stays and the height shrinks. A
    // 200 x 100 sprite in a 100 x 100 rect gets height 50, and a pivot.y of 0.5 raises y by 25,
    // half of the spare 50.
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y += (rect.height - r.height) * pivot.y;
    } else {
        r.width = rect.height * spriteAspect;
        r.x += (rect.width - r.width) * pivot.x;
    }
    return r;
}

void Image::Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const {
    const Color c = DrawColor(groupAlpha);
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    if (type == Type::Sliced && sprite.HasTexture() && sprite.border != glm::vec4(0.0f)) {
        PopulateSliced(mesh, rect, c);
        return;
    }
    // A Sliced image without texture or border ends up here and covers the whole rect, whatever
    // preserveAspect says.
    const Rect r = type == Type::Sliced ? rect : AspectRect(rect);
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type == Type::Filled && amount < 1.0f) {
        if (amount <= 0.0f) {
            return;
        }
        if (fillMethod == FillMethod::Horizontal) {
            PopulateHorizontal(mesh, r, c, amount);
        } else {
            PopulateRadial(mesh, r, c, amount);
        }
        return;
    }
    // A Filled image at full amount comes here too: either horizontal origin then spans the
    // fractions 0 to 1, and a full pie is the same quad.
    PopulateHorizontal(mesh, r, c, 1.0f);
}

void Image::PopulateHorizontal(UiMesh& mesh, const Rect& r, Color color, float amount) const {
    const UiMaterial material{sprite.texture.get()};
    const glm::vec2 size = sprite.HasTexture() ? sprite.Size() : glm::vec2(1.0f);
    float x0 = 0.0f; // fractions of the rect's width
    float x1 = amount;
    // Origins other than Right fill from the left. Right with an amount of 0.25 covers the
    // fractions 0.75 to 1.
    if (fillOrigin == FillOrigin::Right) {
        x0 = 1.0f - amount;
        x1 = 1.0f;
    }
    const glm::vec2 uv00 = sprite.UvAt({size.x * x0, 0.0f});
    const glm::vec2 uv11 = sprite.UvAt({size.x * x1, size.y});
    const float px0 = r.x + r.width * x0;
    const float px1 = r.x + r.width * x1;
    mesh.AddQuad(
        material,
        {glm::vec2(px0, r.y), glm::vec2(px0, r.YMax()), glm::vec2(px1, r.YMax()), glm::vec2(px1, r.y)},
        {uv00, glm::vec2(uv00.x, uv11.y), uv11, glm::vec2(uv11.x, uv00.y)}, color);
}

// Expects an amount strictly between 0 and 1, which Populate ensures. The pie is outlined on a
// unit square and then stretched to the rect, so its corners always fall on the rect's corners.
void Image::PopulateRadial(UiMesh& mesh, const Rect& r, Color color, float amount) const {
    const UiMaterial material{sprite.texture.get()};
    const glm::vec2 size = sprite.HasTexture() ? sprite.Size() : glm::vec2(1.0f);
    float start = 0.0f; // radians, counter-clockwise from +x
    switch (fillOrigin) {
    case FillOrigin::Bottom: start = -0.5f * kPi; break;
    case FillOrigin::Right: start = 0.0f; break;
    case FillOrigin::Top: start = 0.5f * kPi; break;
    case FillOrigin::Left: start = kPi; break;
    }
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2.0f * kPi;

    // The outline of the filled part of the square [-1, 1]^2: the edge point at the start, the
    // corners passed on the way, the edge point at the end.
    std::vector<glm::vec2> outline;
    outline.push_back(SquareEdgePoint(start));
    std::vector<float> offsets;
    for (int k = 0; k < 4; ++k) {
        const float corner = (0.25f + 0.5f * static_cast<float>(k)) * kPi;
        // Distance from the start to this corner along the sweep. From Top (90 degrees) clockwise,
        // the corner at 45 degrees gives 45 and the one at 135 gives -45. fmod keeps the sign, so
        // the negative one is wrapped to 315 below.
        float offset = std::fmod((corner - start) * dir, 2.0f * kPi);
        if (offset < 0.0f) {
            offset += 2.0f * kPi;
        }
        // Corners that coincide with the start or the end are left out, since those points are
        // added anyway and would form an empty triangle. Top, clockwise, 0.25 keeps one corner:
        // (0, 1), (1, 1), (1, 0).
        if (offset > 1e-6f && offset < sweep - 1e-6f) {
            offsets.push_back(offset);
        }
    }
    // The loop visits corners counter-clockwise from 45 degrees, which need not be the sweep's
    // order; unsorted, the outline would cross itself.
    std::sort(offsets.begin(), offsets.end());
    for (const float o : offsets) {
        outline.push_back(SquareEdgePoint(start + dir * o));
    }
    outline.push_back(SquareEdgePoint(start + dir * sweep));

    const glm::vec2 centre = r.Center();
    const glm::vec2 half{r.width * 0.5f, r.height * 0.5f};
    const uint32_t c = UiDrawList::PackColor(color);
    auto vertexAt = [&](glm::vec2 unit) {
        const glm::vec2 f = unit * 0.5f + 0.5f; // fraction of the rect
        return UiVertex{centre + unit * half, sprite.UvAt(f * size), c};
    };
    std::vector<UiVertex> vertices;
    vertices.reserve(outline.size() + 1);
    vertices.push_back(vertexAt({0.0f, 0.0f}));
    for (const glm::vec2& p : outline) {
        vertices.push_back(vertexAt(p));
    }
    std::vector<uint32_t> indices;
    // A fan around vertex 0, the centre. It is not closed back to vertex 1, because the gap is the
    // unfilled part. The winding follows the sweep direction.
    for (uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.insert(indices.end(), {0u, i, i + 1});
    }
    mesh.AddTriangles(material, vertices, indices);
}

void Image::PopulateSliced(UiMesh& mesh, const Rect& r, Color color) const {
    const UiMaterial material{sprite.texture.get()};
    const glm::vec2 size = sprite.Size();
    // Border in pixels (left, bottom, right, top), clamped to the sprite.
    const float bl = std::clamp(sprite.border.x, 0.0f, size.x);
    const float bb = std::clamp(sprite.border.y, 0.0f, size.y);
    // The right border gets only what the left one leaves: with a width of 10 and borders of 6 and
    // 6 it becomes 4, so the columns in us never run backwards.
    const float br = std::clamp(sprite.border.z, 0.0f, size.x - bl);
    const float bt = std::clamp(sprite.border.w, 0.0f, size.y - bb);
    float l = bl * pixelsPerUnitMultiplier;
    float rr = br * pixelsPerUnitMultiplier;
    float b = bb * pixelsPerUnitMultiplier;
    float t = bt * pixelsPerUnitMultiplier;
    // Both borders shrink by one factor when they do not fit: 30 and 10 in a width of 20 become 15
    // and 5. The sprite coordinates stay as they are, so the whole border is still shown, only
    // smaller.
    if (l + rr > r.width && l + rr > 0.0f) {
        const float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0.0f) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.XMax() - rr, r.XMax()};
    const float ys[4] = {r.y, r.y + b, r.YMax() - t, r.YMax()};
    const float us[4] = {0.0f, bl, size.x - br, size.x};
    const float vs[4] = {0.0f, bb, size.y - bt, size.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Skips the middle on request, and cells without area, such as those of a zero border
            // or a middle squeezed out by the shrinking above.
            if ((i == 1 && j == 1 && !fillCenter) || xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;
            }
            const glm::vec2 uv0 = sprite.UvAt({us[i], vs[j]});
            const glm::vec2 uv1 = sprite.UvAt({us[i + 1], vs[j + 1]});
            mesh.AddQuad(material,
                         {glm::vec2(xs[i], ys[j]), glm::vec2(xs[i], ys[j + 1]),
                          glm::vec2(xs[i + 1], ys[j + 1]), glm::vec2(xs[i + 1], ys[j])},
                         {uv0, glm::vec2(uv0.x, uv1.y), uv1, glm::vec2(uv1.x, uv0.y)}, color);
        }
    }
}

} // namespace engine
