/*
 * Collects 2D triangles and groups them into shared draw calls while keeping the look of the order
 * they were added in. Each add works out its clipped bounds, is assigned to a run by texture and
 * clip rect, and is stored as stamped vertices, rebased indices and one piece. Nothing is sorted
 * at that point: the first getter called after a change rebuilds the index, batch and run lists
 * from the pieces. A clip rect has to be pushed before the geometry it cuts, because a run keeps
 * the clip that was current when it was opened.
 */
#include "engine/render/UiDrawList.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Clamps before scaling so that an overbright channel cannot spill into its neighbour when packed;
// 0.5 gives 127.5, which rounds to 128.
uint32_t ToByte(float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

uint32_t UiDrawList::PackColor(Color c) {
    return ToByte(c.r) | (ToByte(c.g) << 8) | (ToByte(c.b) << 16) | (ToByte(c.a) << 24);
}

void UiDrawList::Clear() {
    _vertices.clear();
    _added.clear();
    _pieces.clear();
    _runState.clear();
    // Only the inner lists are emptied, so each keeps its memory for the next frame. _runRects may
    // therefore be longer than _runState.
    for (std::vector<Rect>& rects : _runRects) {
        rects.clear();
    }
    _clipStack.clear();
    _indices.clear();
    _batches.clear();
    _runs.clear();
    // The derived lists are empty too, so they already match and need no rebuild.
    _arranged = true;
}

void UiDrawList::PushClipRect(const Rect& rect) {
    // Storing the intersection means the top of the stack alone is the effective clip, however
    // deep the nesting.
    _clipStack.push_back(_clipStack.empty() ? rect : Rect::Intersect(_clipStack.back(), rect));
}

void UiDrawList::PopClipRect() {
    assert(!_clipStack.empty() && "PopClipRect without PushClipRect");
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
    }
}

namespace {

// Interiors meet (rects that only touch do not overlap).
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.XMax(), b.XMax()) - x0, std::max(a.YMax(), b.YMax()) - y0};
}

} // namespace

// The run's overall bounds give a quick rejection, but they also span gaps between pieces, so a
// hit there is confirmed against each piece's own rect.
bool UiDrawList::OverlapsRun(uint32_t run, const Rect& bounds) const {
    const RunState& state = _runState[run];
    if (!state.hasBounds || !Overlap(state.bounds, bounds)) {
        return false;
    }
    for (const Rect& r : _runRects[run]) {
        if (Overlap(r, bounds)) {
            return true;
        }
    }
    return false;
}

// Searches from the newest run backwards. With runs A (texture 1) and B (texture 2), a texture 1
// piece joins A if it covers nothing of B; otherwise it opens a third run. The caller must record
// the piece's bounds in the returned run, or later searches would not see it as an obstacle.
uint32_t UiDrawList::RunFor(const Texture* texture, const Rect& bounds, bool hasBounds) {
    const bool clipped = !_clipStack.empty();
    const Rect clip = clipped ? _clipStack.back() : Rect{};
    const size_t runs = _runState.size();
    for (size_t back = 0; back < std::min(runs, kMaxRunsBack); ++back) {
        const auto r = static_cast<uint32_t>(runs - 1 - back);
        RunState& state = _runState[r];
        const bool sameClip = state.clipped == clipped && (!clipped || state.clip == clip);
        // Tested before the overlap, since a piece may cover parts of the run it joins: it is
        // appended after them and still draws on top.
        if (sameClip && (texture == nullptr || state.texture == nullptr || state.texture == texture)) {
            if (state.texture == nullptr) {
                state.texture = texture; // so far untextured: it can take this texture
            }
            return r;
        }
        // Joining an earlier run draws this before run r: only where it covers nothing of r.
        if (hasBounds && OverlapsRun(r, bounds)) {
            break;
        }
    }
    RunState state;
    state.texture = texture;
    state.clipped = clipped;
    state.clip = clip;
    _runState.push_back(state);
    // Grows only past the highest run count so far; below that, a list emptied by Clear is reused.
    if (_runRects.size() < _runState.size()) {
        _runRects.emplace_back();
    }
    return static_cast<uint32_t>(_runState.size() - 1);
}

void UiDrawList::AddRect(const UiMaterial& material, const Rect& rect, Color color, const Rect& uv) {
    const uint32_t c = PackColor(color);
    AddQuad(material, {UiVertex{{rect.x, rect.y}, {uv.x, uv.YMax()}, c},
                       UiVertex{{rect.XMax(), rect.y}, {uv.XMax(), uv.YMax()}, c},
                       UiVertex{{rect.XMax(), rect.YMax()}, {uv.XMax(), uv.y}, c},
                       UiVertex{{rect.x, rect.YMax()}, {uv.x, uv.y}, c}});
}

void UiDrawList::AddQuad(const UiMaterial& material, const std::array<UiVertex, 4>& corners) {
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(material, corners, kQuad);
}

void UiDrawList::AddTriangles(const UiMaterial& material, std::span<const UiVertex> vertices,
                              std::span<const uint32_t> indices) {
    if (indices.empty() || vertices.empty()) {
        return;
    }
    const bool sdf = material.mode == UiMaterial::Mode::SdfText && material.texture != nullptr;
    const bool outlined = sdf && material.outlineWidth > 0.0f && material.outlineColor.a > 0.0f;
    // Stays 0 without an outline, so the transparency test below keeps text with a clear fill but
    // a visible outline.
    const uint32_t outlineColor = outlined ? PackColor(material.outlineColor) : 0u;
    // Fully transparent geometry (a hit area) changes no pixel: left out, it keeps no run from
    // being joined.
    if ((outlineColor >> 24) == 0 && std::all_of(vertices.begin(), vertices.end(),
                                                 [](const UiVertex& v) { return (v.color >> 24) == 0; })) {
        return;
    }
    glm::vec2 lo = vertices[0].position;
    glm::vec2 hi = lo;
    for (const UiVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    Rect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // Cutting the bounds to the clip lets geometry that overlaps only outside the visible area
    // still share a run.
    if (!_clipStack.empty()) {
        bounds = Rect::Intersect(bounds, _clipStack.back());
    }
    // Geometry with no area, or cut away by its clip, draws no pixel and covers nothing.
    const bool hasBounds = bounds.width > 0.0f && bounds.height > 0.0f;
    const uint32_t run = RunFor(material.texture, bounds, hasBounds);
    if (hasBounds) {
        RunState& state = _runState[run];
        state.bounds = state.hasBounds ? Union(state.bounds, bounds) : bounds;
        state.hasBounds = true;
        _runRects[run].push_back(bounds);
    }

    // Taken before the vertices are appended: the caller's indices start at 0 and are shifted by
    // this to point into the shared array.
    const auto base = static_cast<uint32_t>(_vertices.size());
    const uint8_t shade = sdf ? 2 : (material.texture != nullptr ? 1 : 0);
    // The cap of 0.95 is stored as 242 (0.95 * 255 = 242.25, rounded).
    const auto outlineWidth =
        static_cast<uint8_t>(outlined ? ToByte(std::min(material.outlineWidth, 0.95f)) : 0u);
    for (const UiVertex& v : vertices) {
        UiVertex stamped = v;
        stamped.shade = shade;
        stamped.outlineColor = outlineColor;
        stamped.outlineWidth = outlineWidth;
        _vertices.push_back(stamped);
    }
    Piece piece;
    piece.material = material;
    piece.run = run;
    piece.first = static_cast<uint32_t>(_added.size());
    piece.count = static_cast<uint32_t>(indices.size());
    for (const uint32_t i : indices) {
        assert(i < vertices.size() && "UiDrawList index out of range");
        // Where asserts are compiled out, an index past the end is pinned to this call's last
        // vertex instead of reaching another piece's vertices.
        _added.push_back(base + std::min<uint32_t>(i, static_cast<uint32_t>(vertices.size() - 1)));
    }
    _pieces.push_back(piece);
    _arranged = false;
}

void UiDrawList::Arrange() const {
    if (_arranged) {
        return;
    }
    _arranged = true;
    _indices.clear();
    _batches.clear();
    _runs.clear();
    // Pieces by run, in the order they were added within each run (a stable counting sort).
    _order.assign(_pieces.size(), 0);
    std::vector<uint32_t>& next = _runStarts;
    // One slot more than there are runs: counts go in shifted by one, so the running sum turns
    // next[r] into the first output position of run r. Pieces in runs 0, 1, 0 give counts {0, 2,
    // 1}, then starts {0, 2, 3}, and the final order is pieces 0, 2, 1.
    next.assign(_runState.size() + 1, 0);
    for (const Piece& p : _pieces) {
        ++next[p.run + 1];
    }
    for (size_t r = 1; r < next.size(); ++r) {
        next[r] += next[r - 1];
    }
    for (size_t k = 0; k < _pieces.size(); ++k) {
        _order[next[_pieces[k].run]++] = static_cast<uint32_t>(k);
    }
    _indices.reserve(_added.size());
    uint32_t lastRun = 0;
    for (const uint32_t k : _order) {
        const Piece& p = _pieces[k];
        const RunState& state = _runState[p.run];
        const auto first = static_cast<uint32_t>(_indices.size());
        _indices.insert(_indices.end(), _added.begin() + p.first, _added.begin() + p.first + p.count);
        // The emptiness test is needed because lastRun starts at 0, which is also the first run's
        // number.
        if (_runs.empty() || lastRun != p.run) {
            UiDrawRun run;
            run.texture = state.texture;
            run.clipped = state.clipped;
            run.clip = state.clip;
            run.firstIndex = first;
            _runs.push_back(run);
        }
        _runs.back().indexCount += p.count;
        // A batch also ends where its run ends, even if the material goes on, so that it never
        // spans two draw calls.
        if (_batches.empty() || lastRun != p.run || !(_batches.back().material == p.material)) {
            UiBatch batch;
            batch.material = p.material;
            batch.clipped = state.clipped;
            batch.clip = state.clip;
            batch.firstIndex = first;
            _batches.push_back(batch);
        }
        _batches.back().indexCount += p.count;
        lastRun = p.run;
    }
}

const std::vector<uint32_t>& UiDrawList::Indices() const {
    Arrange();
    return _indices;
}

const std::vector<UiBatch>& UiDrawList::Batches() const {
    Arrange();
    return _batches;
}

const std::vector<UiDrawRun>& UiDrawList::DrawRuns() const {
    Arrange();
    return _runs;
}

} // namespace engine
