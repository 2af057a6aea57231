#pragma once

#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class Shader;

// The OpenGL ES 3.0 back end. Needs a current context (Window) for its whole life and must be
// destroyed before it. Frames go into `targetFramebuffer` (Window::Framebuffer()).
class GlRenderer final : public Renderer {
public:
    // Compiles the programs; on failure IsReady() is false (the errors are logged) and frames
    // only clear. With msaaSamples > 1 frames are drawn into a multisampled buffer of that many
    // samples (capped by the context) and resolved into the target at EndFrame.
    explicit GlRenderer(unsigned targetFramebuffer = 0, int msaaSamples = 4);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool IsReady() const { return _lit != nullptr && _ui != nullptr && _particle != nullptr; }
    void SetTargetFramebuffer(unsigned framebuffer) { _target = framebuffer; }

    bool IsHeadless() const override { return false; }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

protected:
    void Execute(const FramePlan& plan) override;

private:
    void Draw3D(const FramePlan& plan, const std::vector<Batch3D>& batches);
    void DrawUi(const FramePlan& plan, const std::vector<UiSubmission>& lists, size_t firstList);
    void UploadUi(const FramePlan& plan);
    void DrawParticles(const FramePlan& plan);
    // Binds the buffer to draw into: the multisampled one (made or resized as needed) or the target.
    void BindDrawBuffer(int width, int height);
    void ResolveToTarget(int width, int height);

    unsigned _target = 0;
    int _samples = 0;
    unsigned _msaaFbo = 0;
    unsigned _msaaColour = 0;
    unsigned _msaaDepth = 0;
    int _msaaWidth = 0;
    int _msaaHeight = 0;
    // A multisampled buffer resolves straight into the target only when their formats match;
    // otherwise through this single-sampled RGBA8 buffer (found out on the first frame).
    bool _resolveChecked = false;
    bool _resolveViaCopy = false;
    unsigned _resolveFbo = 0;
    unsigned _resolveColour = 0;
    std::unique_ptr<Shader> _lit;
    std::unique_ptr<Shader> _ui;
    std::unique_ptr<Shader> _particle;
    unsigned _particleVao = 0;
    unsigned _particleBuffer = 0;
    struct ParticleUniforms {
        int viewProjection, right, up, texture, round, additive;
    } _particleU{};
    unsigned _instanceBuffer = 0;
    unsigned _uiVao = 0;
    unsigned _uiVertexBuffer = 0;
    unsigned _uiIndexBuffer = 0;
    unsigned _white = 0;
    struct LitUniforms {
        int viewProjection, texture, toLight, lightColor, ambient, eye, unlit;
    } _litU{};
    struct UiUniforms {
        int mvp, texture, clip, edge;
    } _uiU{};
    // Per frame: every list's vertices and (rebased) indices in one buffer pair.
    std::vector<uint8_t> _uiVertices;
    std::vector<uint32_t> _uiIndices;
    std::vector<uint32_t> _uiListFirstIndex;
    int _lastWidth = 0;
    int _lastHeight = 0;
};

} // namespace engine
