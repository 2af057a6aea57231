#pragma once

#include "engine/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class Mesh;
class Texture;
class UiDrawList;

// How a 3D draw item is shaded. Items with equal meshes and materials share one instanced
// draw call.
struct Material3D {
    const Texture* texture = nullptr; // multiplies the colour; null for none
    // Alpha-blended (for fades): drawn after the opaque items, sorted back to front, without
    // writing depth.
    bool transparent = false;
    bool unlit = false; // the colour as it is, without light
};

// How particles are drawn. Particles with equal materials share one instanced draw call per
// frame, whichever systems they come from.
struct ParticleMaterial {
    const Texture* texture = nullptr; // multiplies the colour; null for none
    bool additive = false;            // adds light (sparks, glows) instead of covering
    bool round = false;               // a soft disc instead of the full quad
    friend bool operator==(const ParticleMaterial&, const ParticleMaterial&) = default;
};

// One camera-facing quad: centre in world space, width and height in world units, rotation
// about the view axis in radians, straight (not premultiplied) colour.
struct ParticleInstance {
    glm::vec3 position{0.0f};
    float rotation = 0.0f;
    glm::vec2 size{1.0f};
    glm::vec2 pad{0.0f};
    glm::vec4 color{1.0f};
};

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;  // 3D items
    long triangles = 0; // 3D and 2D
    int uiBatches = 0;  // UI draw calls (UiDrawList::DrawRuns)
    int particles = 0;
    int particleBatches = 0; // particle draw calls (one per material)
};

// Draws one frame: a lit 3D pass with one camera and one directional light, then the 2D lists.
//
//   renderer.BeginFrame(w, h, clear);
//   renderer.SetCamera(camera); renderer.SetLight(light);      // any time before EndFrame
//   renderer.Submit3D(mesh, model, colour);                     // any number
//   renderer.SubmitUi(worldList, canvasModel);                  // world-space canvases
//   renderer.SubmitUi(screenList);                              // screen-space canvases, in order
//   renderer.EndFrame();                                        // draws everything
//
// Draw order: opaque 3D (depth tested and written, grouped by mesh into instanced calls), then
// world-space lists (depth tested, not written, in submission order), then transparent 3D (back
// to front), then particles (depth tested, not written, one call per material, in order of
// submission inside it), then screen-space lists in submission order, each over the last.
//
// Submitted pointers (meshes, textures, lists) must stay valid until EndFrame returns. The
// grouping and the counts are the same for every back end, so NullRenderer reports the draw
// calls the GL renderer would make.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Where the viewport of the next frames sits in a larger target (a letterboxed window):
    // the target's size, the viewport's top-left corner (y down) and the colour of the bars.
    // Unset (or a target no larger than the viewport): the viewport is the whole target.
    void SetTargetLayout(int targetWidth, int targetHeight, int viewportX, int viewportY, Color barColor);
    void BeginFrame(int viewportWidth, int viewportHeight, Color clearColor);
    void SetCamera(const Camera& camera) { _camera = camera; }
    const Camera& GetCamera() const { return _camera; }
    void SetLight(const DirectionalLight& light) { _light = light; }
    const DirectionalLight& GetLight() const { return _light; }

    // `color` overrides the material colour ("_Color"); alpha < 1 only shows when transparent.
    void Submit3D(const Mesh* mesh, const glm::mat4& model, Color color, bool transparent = false);
    void Submit3D(const Mesh* mesh, const glm::mat4& model, Color color, const Material3D& material);
    // A screen-space list: units are viewport pixels, origin top-left, y down. `hidesBelow`: the
    // list paints every pixel of the viewport opaquely (a full-screen backdrop), so whatever
    // would be drawn under it this frame (3D, particles, world-space and earlier screen-space
    // lists) is left out.
    void SubmitUi(const UiDrawList& list, bool hidesBelow = false);
    // A world-space list: `model` maps list units to world space. List y points down, so an
    // upright canvas has a negative y scale in `model`.
    void SubmitUi(const UiDrawList& list, const glm::mat4& model);
    // Camera-facing quads; the data is copied.
    void SubmitParticles(const ParticleMaterial& material, std::span<const ParticleInstance> particles);
    void EndFrame();

    // Figures of the last finished frame.
    int DrawCallCount() const { return _stats.drawCalls; }
    const FrameStats& LastFrameStats() const { return _stats; }
    int ViewportWidth() const { return _viewportWidth; }
    int ViewportHeight() const { return _viewportHeight; }

    // True for back ends that draw nothing.
    virtual bool IsHeadless() const = 0;
    // The last frame's pixels, RGBA8, rows from the top, alpha 255. Call after EndFrame (before
    // the window swaps). False when there is nothing to read (headless).
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // ReadPixels written as a PNG file. False (with a warning) when it cannot be done.
    bool SaveScreenshot(const std::filesystem::path& path);

protected:
    // Per-instance data as the GL renderer streams it: model matrix columns, then colour.
    struct InstanceData {
        glm::mat4 model;
        glm::vec4 color;
    };
    // Instances [firstInstance, firstInstance + instanceCount) of FramePlan::instances drawn
    // with one mesh and material.
    struct Batch3D {
        const Mesh* mesh = nullptr;
        Material3D material;
        uint32_t firstInstance = 0;
        uint32_t instanceCount = 0;
    };
    struct ParticleBatch {
        ParticleMaterial material;
        uint32_t first = 0; // into FramePlan::particles
        uint32_t count = 0;
    };
    struct UiSubmission {
        const UiDrawList* list = nullptr;
        bool worldSpace = false;
        glm::mat4 model{1.0f};
    };
    struct FramePlan {
        int width = 0; // the viewport the scene is drawn into
        int height = 0;
        // The whole target (window) and the viewport's top-left corner in it (y down); the rest
        // of the target is cleared to barColor.
        int targetWidth = 0;
        int targetHeight = 0;
        int viewportX = 0;
        int viewportY = 0;
        Color barColor;
        Color clearColor;
        Camera camera;
        DirectionalLight light;
        glm::mat4 viewProjection{1.0f};
        std::vector<InstanceData> instances;
        std::vector<Batch3D> opaque;
        std::vector<Batch3D> transparent;
        std::vector<ParticleInstance> particles;
        std::vector<ParticleBatch> particleBatches;
        std::vector<UiSubmission> worldUi;
        std::vector<UiSubmission> screenUi;
    };

    // Draws a planned frame.
    virtual void Execute(const FramePlan& plan) = 0;

private:
    struct Item {
        const Mesh* mesh;
        Material3D material;
        glm::mat4 model;
        glm::vec4 color;
        float depth; // along the camera's forward axis, for sorting the transparent ones
    };
    void Plan();

    bool _inFrame = false;
    int _viewportWidth = 0;
    int _viewportHeight = 0;
    int _targetWidth = 0;
    int _targetHeight = 0;
    int _viewportX = 0;
    int _viewportY = 0;
    Color _barColor;
    Color _clearColor;
    Camera _camera;
    DirectionalLight _light;
    std::vector<Item> _opaqueItems;
    std::vector<Item> _transparentItems;
    std::vector<uint32_t> _groupScratch;
    // Particles of the frame by material, in first-submission order of the materials.
    std::vector<std::pair<ParticleMaterial, std::vector<ParticleInstance>>> _particleGroups;
    size_t _particleGroupsUsed = 0;
    bool _hidesBelow = false; // a screen-space list with a full-screen backdrop was submitted
    FramePlan _plan;
    FrameStats _stats;
};

} // namespace engine
