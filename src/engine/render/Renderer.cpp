/*
 * Collects a frame's submissions and turns them into a plan that a back end can execute in order.
 * Between BeginFrame and EndFrame the submit calls only sort items into lists by kind. EndFrame
 * then runs Plan, which groups items into instanced batches, lays their instances out in one
 * shared array and counts the statistics, and passes the result to Execute. Camera, light and
 * target layout persist from frame to frame, while the submissions are cleared by BeginFrame.
 */
#include "engine/render/Renderer.h"

#include "engine/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace engine {

namespace {

// The transparent flag is left out because opaque and transparent items are already in separate
// lists and are never compared with each other.
bool SameBatch(const Mesh* meshA, const Material3D& a, const Mesh* meshB, const Material3D& b) {
    return meshA == meshB && a.texture == b.texture && a.unlit == b.unlit;
}

} // namespace

void Renderer::SetTargetLayout(int targetWidth, int targetHeight, int viewportX, int viewportY,
                               Color barColor) {
    _targetWidth = targetWidth;
    _targetHeight = targetHeight;
    _viewportX = viewportX;
    _viewportY = viewportY;
    _barColor = barColor;
}

void Renderer::BeginFrame(int viewportWidth, int viewportHeight, Color clearColor) {
    assert(!_inFrame && "BeginFrame twice without EndFrame");
    _inFrame = true;
    // At least one pixel each way, so a window of zero size still gives the camera a usable aspect
    // ratio.
    _viewportWidth = std::max(1, viewportWidth);
    _viewportHeight = std::max(1, viewportHeight);
    _clearColor = clearColor;
    _hidesBelow = false;
    _opaqueItems.clear();
    _transparentItems.clear();
    _plan.worldUi.clear();
    _plan.screenUi.clear();
    // Only the inner vectors are emptied, so the group slots and their capacity are reused by
    // later frames. Slots past the used count are already empty.
    for (size_t i = 0; i < _particleGroupsUsed; ++i) {
        _particleGroups[i].second.clear();
    }
    _particleGroupsUsed = 0;
}

void Renderer::SubmitParticles(const ParticleMaterial& material,
                               std::span<const ParticleInstance> particles) {
    assert(_inFrame && "SubmitParticles outside BeginFrame/EndFrame");
    if (particles.empty()) {
        return;
    }
    // A linear search over the groups used this frame. An unmatched material takes the next
    // leftover slot, and a new one is added only when none is left, so first-submission order is
    // kept.
    size_t g = 0;
    while (g < _particleGroupsUsed && !(_particleGroups[g].first == material)) {
        ++g;
    }
    if (g == _particleGroupsUsed) {
        if (g == _particleGroups.size()) {
            _particleGroups.emplace_back();
        }
        _particleGroups[g].first = material;
        ++_particleGroupsUsed;
    }
    auto& list = _particleGroups[g].second;
    list.insert(list.end(), particles.begin(), particles.end());
}

void Renderer::Submit3D(const Mesh* mesh, const glm::mat4& model, Color color, bool transparent) {
    Material3D material;
    material.transparent = transparent;
    Submit3D(mesh, model, color, material);
}

void Renderer::Submit3D(const Mesh* mesh, const glm::mat4& model, Color color, const Material3D& material) {
    assert(_inFrame && "Submit3D outside BeginFrame/EndFrame");
    if (mesh == nullptr || mesh->Indices().empty()) {
        return;
    }
    Item item{mesh, material, model, color.ToVec4(), 0.0f};
    (material.transparent ? _transparentItems : _opaqueItems).push_back(item);
}

void Renderer::SubmitUi(const UiDrawList& list, bool hidesBelow) {
    assert(_inFrame && "SubmitUi outside BeginFrame/EndFrame");
    // Earlier screen lists can go at once, but 3D items, particles and world lists may still be
    // submitted after this call, so the flag leaves dropping those to Plan.
    if (hidesBelow) {
        _plan.screenUi.clear();
        _hidesBelow = true;
    }
    if (!list.Empty()) {
        _plan.screenUi.push_back({&list, false, glm::mat4(1.0f)});
    }
}

void Renderer::SubmitUi(const UiDrawList& list, const glm::mat4& model) {
    assert(_inFrame && "SubmitUi outside BeginFrame/EndFrame");
    if (!list.Empty()) {
        _plan.worldUi.push_back({&list, true, model});
    }
}

void Renderer::Plan() {
    FramePlan& plan = _plan;
    if (_hidesBelow) {
        // Everything but the screen-space lists from the backdrop on is drawn before it.
        _opaqueItems.clear();
        _transparentItems.clear();
        for (size_t i = 0; i < _particleGroupsUsed; ++i) {
            _particleGroups[i].second.clear();
        }
        _particleGroupsUsed = 0;
        plan.worldUi.clear();
        _hidesBelow = false;
    }
    plan.width = _viewportWidth;
    plan.height = _viewportHeight;
    // Boxed means the target holds the whole viewport and is larger in at least one direction. A
    // 1440x1080 viewport in a 1920x1080 target is boxed, with x clamped to 0..480 and y to 0. If
    // the target is smaller in either direction, the layout is ignored and the viewport becomes
    // the whole target. The test also keeps the upper clamp limits from going negative.
    const bool boxed = _targetWidth >= _viewportWidth && _targetHeight >= _viewportHeight &&
                       (_targetWidth > _viewportWidth || _targetHeight > _viewportHeight);
    plan.targetWidth = boxed ? _targetWidth : _viewportWidth;
    plan.targetHeight = boxed ? _targetHeight : _viewportHeight;
    plan.viewportX = boxed ? std::clamp(_viewportX, 0, _targetWidth - _viewportWidth) : 0;
    plan.viewportY = boxed ? std::clamp(_viewportY, 0, _targetHeight - _viewportHeight) : 0;
    plan.barColor = _barColor;
    plan.clearColor = _clearColor;
    plan.camera = _camera;
    plan.light = _light;
    plan.viewProjection =
        _camera.ViewProjection({static_cast<float>(_viewportWidth), static_cast<float>(_viewportHeight)});
    plan.instances.clear();
    plan.opaque.clear();
    plan.transparent.clear();
    plan.instances.reserve(_opaqueItems.size() + _transparentItems.size());

    // Opaque: one batch per (mesh, material), in order of first submission; instances keep
    // their submission order inside the batch.
    std::vector<uint32_t>& groupOf = _groupScratch;
    groupOf.resize(_opaqueItems.size());
    size_t lastGroup = 0;
    for (size_t i = 0; i < _opaqueItems.size(); ++i) {
        const Item& item = _opaqueItems[i];
        // The previous item's batch is tried first, so a run of equal items skips the search
        // through all batches.
        size_t g = lastGroup;
        if (g >= plan.opaque.size() ||
            !SameBatch(plan.opaque[g].mesh, plan.opaque[g].material, item.mesh, item.material)) {
            g = 0;
            while (g < plan.opaque.size() &&
                   !SameBatch(plan.opaque[g].mesh, plan.opaque[g].material, item.mesh, item.material)) {
                ++g;
            }
            if (g == plan.opaque.size()) {
                plan.opaque.push_back({item.mesh, item.material, 0, 0});
            }
        }
        plan.opaque[g].instanceCount++;
        groupOf[i] = static_cast<uint32_t>(g);
        lastGroup = g;
    }
    // Turns counts into offsets: batches of 3 and 2 instances start at 0 and 3. The counts go back
    // to zero because the next loop uses them as write positions and thereby builds them up again.
    uint32_t next = 0;
    for (Batch3D& batch : plan.opaque) {
        batch.firstInstance = next;
        next += batch.instanceCount;
        batch.instanceCount = 0;
    }
    plan.instances.resize(_opaqueItems.size());
    for (size_t i = 0; i < _opaqueItems.size(); ++i) {
        Batch3D& batch = plan.opaque[groupOf[i]];
        // Items submitted as A, B, A land as A, A, B: each goes to its batch's next free place, so
        // no sorting is needed.
        plan.instances[batch.firstInstance + batch.instanceCount++] = {_opaqueItems[i].model,
                                                                       _opaqueItems[i].color};
    }

    // Transparent: back to front by the depth of each item's origin; neighbours that share a
    // mesh and material still go in one instanced call (instances draw in order).
    const glm::vec3 eye = _camera.position;
    const glm::vec3 forward = _camera.Forward();
    for (Item& item : _transparentItems) {
        // The fourth column of the model matrix is the item's translation. Its distance along the
        // view direction grows away from the camera, so the descending sort below puts the
        // farthest first.
        item.depth = glm::dot(glm::vec3(item.model[3]) - eye, forward);
    }
    // A stable sort keeps items of equal depth in submission order, so their blending does not
    // change from frame to frame.
    std::stable_sort(_transparentItems.begin(), _transparentItems.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& item : _transparentItems) {
        // Only the last batch may be extended, since joining an earlier one would break the depth
        // order: A, A, B, A gives three batches.
        if (plan.transparent.empty() ||
            !SameBatch(plan.transparent.back().mesh, plan.transparent.back().material, item.mesh,
                       item.material)) {
            plan.transparent.push_back(
                {item.mesh, item.material, static_cast<uint32_t>(plan.instances.size()), 0});
        }
        plan.transparent.back().instanceCount++;
        plan.instances.push_back({item.model, item.color});
    }

    // Particles: one batch per material.
    plan.particles.clear();
    plan.particleBatches.clear();
    for (size_t g = 0; g < _particleGroupsUsed; ++g) {
        const auto& [material, list] = _particleGroups[g];
        // The offset is taken before the group's particles are appended, so it points at the first
        // of them.
        plan.particleBatches.push_back(
            {material, static_cast<uint32_t>(plan.particles.size()), static_cast<uint32_t>(list.size())});
        plan.particles.insert(plan.particles.end(), list.begin(), list.end());
    }

    FrameStats stats;
    stats.instances = static_cast<int>(plan.instances.size());
    stats.particles = static_cast<int>(plan.particles.size());
    stats.particleBatches = static_cast<int>(plan.particleBatches.size());
    // Each particle is a quad of two triangles.
    stats.triangles += 2L * stats.particles;
    stats.drawCalls = static_cast<int>(plan.opaque.size() + plan.transparent.size()) + stats.particleBatches;
    for (const std::vector<Batch3D>* batches : {&plan.opaque, &plan.transparent}) {
        for (const Batch3D& b : *batches) {
            stats.triangles += static_cast<long>(b.mesh->TriangleCount()) * b.instanceCount;
        }
    }
    for (const std::vector<UiSubmission>* lists : {&plan.worldUi, &plan.screenUi}) {
        for (const UiSubmission& s : *lists) {
            for (const UiDrawRun& b : s.list->DrawRuns()) {
                // A run without indices adds neither a draw call nor triangles to the figures.
                if (b.indexCount > 0) {
                    stats.uiBatches++;
                    stats.triangles += b.indexCount / 3;
                }
            }
        }
    }
    stats.drawCalls += stats.uiBatches;
    _stats = stats;
}

void Renderer::EndFrame() {
    assert(_inFrame && "EndFrame without BeginFrame");
    _inFrame = false;
    // The submitted mesh and list pointers are read here and handed on to Execute, which is why
    // they must outlive this call.
    Plan();
    Execute(_plan);
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!ReadPixels(rgba, width, height)) {
        Debug::LogWarning("Screenshot {}: there is no frame to read (headless renderer)", path.string());
        return false;
    }
    return Screenshot::WritePng(path, width, height, rgba);
}

} // namespace engine
