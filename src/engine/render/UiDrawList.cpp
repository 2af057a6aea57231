#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

uint32_t ToByte(float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

uint32_t UiDrawList::PackColor(Color c) {
    return ToByte(c.r) | (ToByte(c.g) << 8) | (ToByte(c.b) << 16) | (ToByte(c.a) << 24);
}

void UiDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _runs.clear();
    _clipStack.clear();
}

void UiDrawList::PushClipRect(const Rect& rect) {
    _clipStack.push_back(_clipStack.empty() ? rect : Rect::Intersect(_clipStack.back(), rect));
}

void UiDrawList::PopClipRect() {
    assert(!_clipStack.empty() && "PopClipRect without PushClipRect");
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
    }
}

UiBatch& UiDrawList::BatchFor(const UiMaterial& material) {
    const bool clipped = !_clipStack.empty();
    const Rect clip = clipped ? _clipStack.back() : Rect{};
    if (!_batches.empty()) {
        UiBatch& last = _batches.back();
        if (last.material == material && last.clipped == clipped && (!clipped || last.clip == clip)) {
            return last;
        }
    }
    UiBatch batch;
    batch.material = material;
    batch.clipped = clipped;
    batch.clip = clip;
    batch.firstIndex = static_cast<uint32_t>(_indices.size());
    _batches.push_back(batch);
    return _batches.back();
}

UiDrawRun& UiDrawList::RunFor(const Texture* texture) {
    const bool clipped = !_clipStack.empty();
    const Rect clip = clipped ? _clipStack.back() : Rect{};
    if (!_runs.empty()) {
        UiDrawRun& last = _runs.back();
        const bool sameClip = last.clipped == clipped && (!clipped || last.clip == clip);
        if (sameClip && (texture == nullptr || last.texture == nullptr || last.texture == texture)) {
            if (last.texture == nullptr) {
                last.texture = texture; // so far untextured: it can take this texture
            }
            return last;
        }
    }
    UiDrawRun run;
    run.texture = texture;
    run.clipped = clipped;
    run.clip = clip;
    run.firstIndex = static_cast<uint32_t>(_indices.size());
    _runs.push_back(run);
    return _runs.back();
}

void UiDrawList::AddRect(const UiMaterial& material, const Rect& rect, Color color, const Rect& uv) {
    const uint32_t c = PackColor(color);
    AddQuad(material, {UiVertex{{rect.x, rect.y}, {uv.x, uv.YMax()}, c},
                       UiVertex{{rect.XMax(), rect.y}, {uv.XMax(), uv.YMax()}, c},
                       UiVertex{{rect.XMax(), rect.YMax()}, {uv.XMax(), uv.y}, c},
                       UiVertex{{rect.x, rect.YMax()}, {uv.x, uv.y}, c}});
}

void UiDrawList::AddQuad(const UiMaterial& material, const std::array<UiVertex, 4>& corners) {
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(material, corners, kQuad);
}

void UiDrawList::AddTriangles(const UiMaterial& material, std::span<const UiVertex> vertices,
                              std::span<const uint32_t> indices) {
    if (indices.empty() || vertices.empty()) {
        return;
    }
    UiBatch& batch = BatchFor(material);
    UiDrawRun& run = RunFor(material.texture);
    const auto base = static_cast<uint32_t>(_vertices.size());
    const bool sdf = material.mode == UiMaterial::Mode::SdfText && material.texture != nullptr;
    const uint8_t shade = sdf ? 2 : (material.texture != nullptr ? 1 : 0);
    const bool outlined = sdf && material.outlineWidth > 0.0f && material.outlineColor.a > 0.0f;
    const uint32_t outlineColor = outlined ? PackColor(material.outlineColor) : 0u;
    const auto outlineWidth =
        static_cast<uint8_t>(outlined ? ToByte(std::min(material.outlineWidth, 0.95f)) : 0u);
    for (const UiVertex& v : vertices) {
        UiVertex stamped = v;
        stamped.shade = shade;
        stamped.outlineColor = outlineColor;
        stamped.outlineWidth = outlineWidth;
        _vertices.push_back(stamped);
    }
    for (const uint32_t i : indices) {
        assert(i < vertices.size() && "UiDrawList index out of range");
        _indices.push_back(base + std::min<uint32_t>(i, static_cast<uint32_t>(vertices.size() - 1)));
    }
    batch.indexCount += static_cast<uint32_t>(indices.size());
    run.indexCount += static_cast<uint32_t>(indices.size());
}

} // namespace engine
