#include "engine/ui/Text.h"

#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

#include <cmath>

namespace engine {

namespace {

std::shared_ptr<SdfFont>& DefaultFontSlot() {
    static std::shared_ptr<SdfFont> font;
    return font;
}

constexpr float kFitSlack = 0.01f; // canvas units of rounding allowed when testing a fit

} // namespace

void Text::SetDefaultFont(std::shared_ptr<SdfFont> f) {
    DefaultFontSlot() = std::move(f);
}
const std::shared_ptr<SdfFont>& Text::DefaultFont() {
    return DefaultFontSlot();
}

const SdfFont* Text::EffectiveFont() const {
    return font ? font.get() : DefaultFontSlot().get();
}

float Text::ResolvedFontSize() const {
    return ResolvedFontSize(rectTransform().Size());
}

float Text::ResolvedFontSize(glm::vec2 rectSize) const {
    const SdfFont* f = EffectiveFont();
    if (!autoSize || f == nullptr) {
        return fontSize;
    }
    const float lo = std::min(minSize, maxSize);
    const float hi = std::max(minSize, maxSize);
    AutoSizeCache& c = _cache;
    if (c.font == f && c.text == text && c.rectSize == rectSize && c.minSize == lo && c.maxSize == hi &&
        c.wrap == wrap && c.lineSpacing == lineSpacing) {
        return c.result;
    }
    auto fits = [&](float size) {
        const glm::vec2 m = f->MeasureText(text, size, wrap ? rectSize.x : 0.0f, lineSpacing);
        return m.x <= rectSize.x + kFitSlack && m.y <= rectSize.y + kFitSlack;
    };
    // Half-unit steps between lo and hi; the largest that fits (text size grows with the size).
    const int steps = static_cast<int>(std::floor((hi - lo) * 2.0f));
    float result = lo;
    if (fits(hi)) {
        result = hi;
    } else {
        int good = -1; // index of a size known to fit (-1: none)
        int bad = steps + 1;
        if (steps >= 1 && fits(lo)) {
            good = 0;
            while (bad - good > 1) {
                const int mid = (good + bad) / 2;
                if (fits(lo + 0.5f * static_cast<float>(mid))) {
                    good = mid;
                } else {
                    bad = mid;
                }
            }
        }
        result = lo + 0.5f * static_cast<float>(std::max(good, 0));
    }
    c = {text, rectSize, lo, hi, lineSpacing, wrap, f, result};
    return result;
}

void Text::Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const {
    const SdfFont* f = EffectiveFont();
    if (f == nullptr || text.empty()) {
        return;
    }
    TextStyle style;
    style.size = ResolvedFontSize({rect.width, rect.height});
    const Color c = DrawColor(groupAlpha);
    style.color = c;
    style.outlineColor = outlineColor;
    style.outlineColor.a *= c.a; // a faded text fades its outline with it
    style.outlineWidth = outlineWidth;
    style.alignH = alignH;
    style.alignV = alignV;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    // The font lays out y down: lay out in the mirror image of the rect and flip back.
    thread_local UiDrawList scratch;
    scratch.Clear();
    f->AppendText(scratch, text, Rect{rect.x, -rect.YMax(), rect.width, rect.height}, style);
    mesh.AppendFlippedY(scratch);
}

} // namespace engine
