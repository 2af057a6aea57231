/*
 * Draws a FramePlan with OpenGL ES. Execute() clears the frame, uploads instance and UI data, and
 * then draws opaque meshes, world-space UI, transparent meshes, particles and screen-space UI in
 * that order, each pass relying on the GL state set just before it. Drawing goes straight into the
 * target framebuffer or, with anti-aliasing, into a multisampled buffer that ResolveToTarget()
 * copies there at the end. ReadPixels() reads the target, so it needs an Execute() first.
 * Construction, use and destruction all need the same context to be current.
 */
#include "engine/render/GlRenderer.h"

#include "engine/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

// A mat4 attribute takes four locations, one per column, so the colour comes at 7. The numbers
// must match those in the lit vertex shader.
constexpr GLuint kInstanceModelAttrib = 3; // 3..6
constexpr GLuint kInstanceColorAttrib = 7;
// Bounds far beyond any coordinate, so unclipped runs can go through the same shader test as
// clipped ones.
constexpr float kNoClip = 1e30f;

// Matches the GL_ONE source factor used for blending: (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25,
// 0, 0.5).
glm::vec4 Premultiplied(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

} // namespace

GlRenderer::GlRenderer(unsigned targetFramebuffer, int msaaSamples) : _target(targetFramebuffer) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Zero means drawing straight into the target. A request for 8 on hardware that allows 4 gives
    // 4, and a request for 1 gives 0.
    _samples = msaaSamples > 1 ? std::min(msaaSamples, static_cast<int>(maxSamples)) : 0;
    _lit = Shader::Compile("lit", shaders::kLitVertex, shaders::kLitFragment);
    _ui = Shader::Compile("ui", shaders::kUiVertex, shaders::kUiFragment);
    if (_lit) {
        // Filled by position, so this order has to follow the order of the members in the uniform
        // struct; the same goes for the two other sets below.
        _litU = {_lit->Uniform("uViewProjection"), _lit->Uniform("uTexture"), _lit->Uniform("uToLight"),
                 _lit->Uniform("uLightColor"),     _lit->Uniform("uAmbient"), _lit->Uniform("uEye"),
                 _lit->Uniform("uUnlit")};
    }
    _particle = Shader::Compile("particle", shaders::kParticleVertex, shaders::kParticleFragment);
    if (_particle) {
        _particleU = {_particle->Uniform("uViewProjection"),
                      _particle->Uniform("uRight"),
                      _particle->Uniform("uUp"),
                      _particle->Uniform("uTexture"),
                      _particle->Uniform("uRound"),
                      _particle->Uniform("uAdditive")};
    }
    glGenBuffers(1, &_particleBuffer);
    glGenVertexArrays(1, &_particleVao);
    // The vertex array records each pointer together with the buffer bound at that moment, so the
    // particle buffer has to be bound before the pointers are set.
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    {
        const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
        glEnableVertexAttribArray(0);
        // Four floats are read from each of the three offsets, so position, size and color must
        // each begin a group of four floats in ParticleInstance.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleInstance, position)));
        // A divisor of 1 advances the attribute once per particle. Nothing here varies by vertex,
        // so the four corners of a quad share all of this data.
        glVertexAttribDivisor(0, 1);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleInstance, size)));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(2, 1);
    }
    glBindVertexArray(0);
    if (_ui) {
        _uiU = {_ui->Uniform("uMvp"), _ui->Uniform("uTexture"), _ui->Uniform("uClip"), _ui->Uniform("uEdge")};
    }
    glGenBuffers(1, &_instanceBuffer);
    glGenBuffers(1, &_uiVertexBuffer);
    glGenBuffers(1, &_uiIndexBuffer);
    glGenVertexArrays(1, &_uiVao);
    glBindVertexArray(_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVertexBuffer);
    // Unlike the array buffer, the index buffer binding is stored in the vertex array itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIndexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, outlineColor)));
    glEnableVertexAttribArray(4); // the shade as 0, 1, 2
    glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, shade)));
    glEnableVertexAttribArray(5); // the outline width as 0..1
    glVertexAttribPointer(5, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, outlineWidth)));
    glBindVertexArray(0);

    // Bound wherever a batch has no texture, so the shaders can always sample one and get 1 in
    // each channel.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_uiVertexBuffer);
    glDeleteBuffers(1, &_uiIndexBuffer);
    glDeleteVertexArrays(1, &_uiVao);
    glDeleteBuffers(1, &_particleBuffer);
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteTextures(1, &_white);
    // The resolve and multisample buffers are made on first need, so they may not exist.
    if (_resolveFbo != 0) {
        glDeleteFramebuffers(1, &_resolveFbo);
        glDeleteRenderbuffers(1, &_resolveColour);
    }
    if (_msaaFbo != 0) {
        glDeleteFramebuffers(1, &_msaaFbo);
        glDeleteRenderbuffers(1, &_msaaColour);
        glDeleteRenderbuffers(1, &_msaaDepth);
    }
}

// Leaves the framebuffer to draw into bound. The multisampled buffer is created on first use and
// gets new storage only when the size changes.
void GlRenderer::BindDrawBuffer(int width, int height) {
    if (_samples <= 1) {
        glBindFramebuffer(GL_FRAMEBUFFER, _target);
        return;
    }
    if (_msaaFbo == 0) {
        glGenFramebuffers(1, &_msaaFbo);
        glGenRenderbuffers(1, &_msaaColour);
        glGenRenderbuffers(1, &_msaaDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
    if (width == _msaaWidth && height == _msaaHeight) {
        return;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("GlRenderer: no {}x multisampled {}x{} buffer; drawing without anti-aliasing",
                          _samples, width, height);
        // Turns anti-aliasing off for good: later frames return early both here and in
        // ResolveToTarget(). The objects already made are still freed by the destructor.
        _samples = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, _target);
        return;
    }
    // Remembered only once the buffer is complete, as a matching size skips the check on later
    // frames.
    _msaaWidth = width;
    _msaaHeight = height;
}

// ES 3.0 lets a multisampled blit succeed only between equal colour formats. The first call tries
// the direct blit and looks for an error; later calls reuse the answer.
void GlRenderer::ResolveToTarget(int width, int height) {
    if (_samples <= 1) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    if (!_resolveViaCopy) {
        if (!_resolveChecked) {
            // Empties the queue of older errors, so that the check after the blit speaks of the
            // blit alone.
            while (glGetError() != GL_NO_ERROR) {
            }
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _target);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (!_resolveChecked) {
            _resolveChecked = true;
            // Asked once only, since glGetError() can make the CPU wait for the driver.
            _resolveViaCopy = glGetError() != GL_NO_ERROR;
            if (_resolveViaCopy) {
                Debug::Log("GlRenderer: the target's format differs from RGBA8; resolving through a copy");
            }
        }
    }
    // Not an else branch: when the first direct blit has just failed, the same frame goes on
    // through the copy and still reaches the target.
    if (_resolveViaCopy) {
        if (_resolveFbo == 0) {
            glGenFramebuffers(1, &_resolveFbo);
            glGenRenderbuffers(1, &_resolveColour);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveColour);
        // Storage is set on every call, which keeps the copy at the frame's size without tracking
        // it.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColour);
        // Two steps: this blit merges the samples between equal RGBA8 formats, and the second one,
        // now from a single-sampled source, may convert to the target's format.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _target);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The samples are not needed again; telling the driver saves tiled GPUs a write-back.
    const GLenum discard[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
    // Invalidation acts on the bound framebuffer and must come after the last blit that reads the
    // samples. The target is left bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    glBindFramebuffer(GL_FRAMEBUFFER, _target);
}

// The passes depend on their order: opaque meshes fill the depth buffer, the blended passes test
// against it without writing, and the screen UI ignores it.
void GlRenderer::Execute(const FramePlan& plan) {
    // A target size smaller than the plan's own, such as 0, falls back to the plan's size, so the
    // frame always fits in the buffer.
    const int targetWidth = std::max(plan.targetWidth, plan.width);
    const int targetHeight = std::max(plan.targetHeight, plan.height);
    _lastWidth = targetWidth;
    _lastHeight = targetHeight;
    BindDrawBuffer(targetWidth, targetHeight);
    // glClear() obeys the scissor and both masks, and the previous frame ended with alpha writes
    // off, so all of them are reset before clearing.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The frame is opaque: alpha is cleared to 1 and never written, so a compositor never shows
    // the window through.
    glClearDepthf(1.0f);
    // When the picture does not fill the target, the whole target is first cleared to the bar
    // colour. The scissor then confines the second clear to the picture, because glClear() ignores
    // the viewport.
    const bool boxed = targetWidth != plan.width || targetHeight != plan.height;
    if (boxed) {
        glViewport(0, 0, targetWidth, targetHeight);
        const glm::vec4 bars = Premultiplied(plan.barColor);
        glClearColor(bars.r, bars.g, bars.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }
    // GL counts rows from the bottom; the plan's corner is from the top.
    const int viewportY = targetHeight - plan.viewportY - plan.height;
    // In a target 1280 high, a picture 1000 high placed 100 from the top starts at row 1280 - 100
    // - 1000 = 180 from the bottom.
    glViewport(plan.viewportX, viewportY, plan.width, plan.height);
    glScissor(plan.viewportX, viewportY, plan.width, plan.height);
    const glm::vec4 clear = Premultiplied(plan.clearColor);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // Even when nothing can be drawn, the cleared frame is resolved, so the target does not keep
    // an older picture.
    if (!IsReady()) {
        ResolveToTarget(targetWidth, targetHeight);
        return;
    }

    if (!plan.instances.empty()) {
        // One upload serves the opaque and the transparent batches; each finds its part through
        // firstInstance. Giving the buffer new storage each frame lets the driver avoid waiting
        // for draws still using the old one.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(InstanceData)),
                     plan.instances.data(), GL_STREAM_DRAW);
    }
    // Comes before both DrawUi() calls, which read from the same buffers.
    UploadUi(plan);

    // Opaque 3D.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise by the right-hand rule in a left-handed world, which shows
    // as clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    Draw3D(plan, plan.opaque);

    // World-space canvases and transparent 3D, blended, depth tested but not written.
    glEnable(GL_BLEND);
    // For premultiplied colours: (0.5, 0.25, 0) at alpha 0.5 over white gives (1, 0.75, 0.5).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // UI triangles are drawn whichever way they wind, so culling is off for them and comes back
    // for the transparent meshes.
    glDisable(GL_CULL_FACE);
    DrawUi(plan, plan.worldUi, 0);
    glEnable(GL_CULL_FACE);
    Draw3D(plan, plan.transparent);
    glDisable(GL_CULL_FACE);
    DrawParticles(plan);

    // Screen-space canvases.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The screen lists were uploaded after the world ones, so their entries in _uiListFirstIndex
    // begin at worldUi.size().
    DrawUi(plan, plan.screenUi, plan.worldUi.size());
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ResolveToTarget(targetWidth, targetHeight);
}

// Draws each batch with one instanced call. The instance buffer must already hold plan.instances,
// and blending, depth and culling are left as the caller set them.
void GlRenderer::Draw3D(const FramePlan& plan, const std::vector<Batch3D>& batches) {
    if (batches.empty()) {
        return;
    }
    _lit->Use();
    glUniformMatrix4fv(_litU.viewProjection, 1, GL_FALSE, glm::value_ptr(plan.viewProjection));
    // The plan stores the way the light travels, while the shader wants the way back to it. A zero
    // direction cannot be normalised without giving NaN, so it becomes light from straight above.
    glm::vec3 toLight = -plan.light.direction;
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    glUniform3fv(_litU.toLight, 1, glm::value_ptr(toLight));
    const glm::vec3 lightColor = glm::vec3(plan.light.color.ToVec4()) * plan.light.intensity;
    glUniform3fv(_litU.lightColor, 1, glm::value_ptr(lightColor));
    const glm::vec3 ambient(plan.light.ambient.ToVec4());
    glUniform3fv(_litU.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(_litU.eye, 1, glm::value_ptr(plan.camera.position));
    glUniform1i(_litU.texture, 0);

    for (const Batch3D& batch : batches) {
        if (batch.material.texture != nullptr) {
            batch.material.texture->Bind(0);
        } else {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, _white);
        }
        glUniform1i(_litU.unlit, batch.material.unlit ? 1 : 0);
        batch.mesh->BindForDraw();
        // The instance attributes live in the mesh's vertex array; point them at this batch.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        // ES 3.0 has no base-instance draw, so the batch's start goes into the pointers:
        // firstInstance 3 begins 3 * sizeof(InstanceData) bytes in.
        const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(InstanceData);
        // The matrix columns lie at 0, 16, 32 and 48 bytes. No member offset is added, so the
        // matrix has to stay the first member of InstanceData.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kInstanceModelAttrib + c);
            glVertexAttribPointer(kInstanceModelAttrib + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
            glVertexAttribDivisor(kInstanceModelAttrib + c, 1);
        }
        glEnableVertexAttribArray(kInstanceColorAttrib);
        glVertexAttribPointer(kInstanceColorAttrib, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
        glVertexAttribDivisor(kInstanceColorAttrib, 1);
        // The null pointer means offset 0 in the mesh's own index buffer.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.mesh->Indices().size()),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.instanceCount));
    }
}

// Draws the particle batches in the plan's order, with the blending and depth state Execute() has
// set.
void GlRenderer::DrawParticles(const FramePlan& plan) {
    if (plan.particleBatches.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.particles.size() * sizeof(ParticleInstance)),
                 plan.particles.data(), GL_STREAM_DRAW);
    _particle->Use();
    glUniformMatrix4fv(_particleU.viewProjection, 1, GL_FALSE, glm::value_ptr(plan.viewProjection));
    // The camera's own axes in world space, from which the shader can build quads that face the
    // viewer.
    const glm::vec3 right = plan.camera.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = plan.camera.rotation * glm::vec3(0, 1, 0);
    glUniform3fv(_particleU.right, 1, glm::value_ptr(right));
    glUniform3fv(_particleU.up, 1, glm::value_ptr(up));
    glUniform1i(_particleU.texture, 0);
    glBindVertexArray(_particleVao);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    for (const ParticleBatch& batch : plan.particleBatches) {
        if (batch.material.texture != nullptr) {
            batch.material.texture->Bind(0);
        } else {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, _white);
        }
        glUniform1i(_particleU.round, batch.material.round ? 1 : 0);
        // The blend function stays the same for additive batches; the shader alone makes the
        // difference.
        glUniform1i(_particleU.additive, batch.material.additive ? 1 : 0);
        // Point the instance attributes at this batch (no base-instance draw in ES 3.0).
        const size_t base = static_cast<size_t>(batch.first) * sizeof(ParticleInstance);
        // Relies on the particle buffer still being bound from the upload above, since binding a
        // vertex array does not change that. The enabled flags and divisors remain from the
        // constructor.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ParticleInstance, position)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ParticleInstance, size)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ParticleInstance, color)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
    }
    glBindVertexArray(0);
}

// Joins all UI lists, world ones first, into one vertex and one index buffer, so a frame needs a
// single upload for both DrawUi() calls.
void GlRenderer::UploadUi(const FramePlan& plan) {
    _uiVertices.clear();
    _uiIndices.clear();
    _uiListFirstIndex.clear();
    uint32_t vertexBase = 0;
    for (const std::vector<UiSubmission>* lists : {&plan.worldUi, &plan.screenUi}) {
        for (const UiSubmission& s : *lists) {
            const auto& vertices = s.list->Vertices();
            const auto& indices = s.list->Indices();
            // Every list gets an entry, even an empty one, because DrawUi() looks them up by
            // position.
            _uiListFirstIndex.push_back(static_cast<uint32_t>(_uiIndices.size()));
            const size_t bytes = vertices.size() * sizeof(UiVertex);
            const size_t at = _uiVertices.size();
            _uiVertices.resize(at + bytes);
            // Vertices are copied as raw bytes, so UiVertex must stay trivially copyable.
            std::memcpy(_uiVertices.data() + at, vertices.data(), bytes);
            for (const uint32_t i : indices) {
                // Indices count from the start of their own list. After a first list of 4
                // vertices, index 0 of the second becomes 4.
                _uiIndices.push_back(vertexBase + i);
            }
            vertexBase += static_cast<uint32_t>(vertices.size());
        }
    }
    if (_uiIndices.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _uiVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_uiVertices.size()), _uiVertices.data(),
                 GL_STREAM_DRAW);
    // Binding the vertex array also selects _uiIndexBuffer, which the next call fills; with
    // another array bound, the indices would go to that one's buffer.
    glBindVertexArray(_uiVao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_uiIndices.size() * sizeof(uint32_t)),
                 _uiIndices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

// `firstList` is the position of lists[0] among all lists uploaded this frame. Runs are drawn in
// list order, so later ones cover earlier ones.
void GlRenderer::DrawUi(const FramePlan& plan, const std::vector<UiSubmission>& lists, size_t firstList) {
    if (lists.empty()) {
        return;
    }
    _ui->Use();
    glBindVertexArray(_uiVao);
    glUniform1i(_uiU.texture, 0);
    glUniform1f(_uiU.edge, kSdfEdgeValue);
    // Passing the height as the bottom edge makes y point down: in a 720x1280 plan (0, 0) maps to
    // the top-left corner and (720, 1280) to the bottom-right. Bars around the picture are left to
    // the viewport.
    const glm::mat4 screen =
        glm::ortho(0.0f, static_cast<float>(plan.width), static_cast<float>(plan.height), 0.0f);
    for (size_t l = 0; l < lists.size(); ++l) {
        const UiSubmission& s = lists[l];
        const glm::mat4 mvp = s.worldSpace ? plan.viewProjection * s.model : screen;
        glUniformMatrix4fv(_uiU.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        const uint32_t listBase = _uiListFirstIndex[firstList + l];
        for (const UiDrawRun& b : s.list->DrawRuns()) {
            if (b.indexCount == 0) {
                continue;
            }
            if (b.texture != nullptr) {
                b.texture->Bind(0);
            } else {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, _white);
            }
            if (b.clipped) {
                // Clipping goes through a uniform because the box of glScissor() is aligned to the
                // window's pixels and could not follow a rotated world-space canvas.
                glUniform4f(_uiU.clip, b.clip.x, b.clip.y, b.clip.XMax(), b.clip.YMax());
            } else {
                glUniform4f(_uiU.clip, -kNoClip, -kNoClip, kNoClip, kNoClip);
            }
            // The offset is in bytes: a list starting at index 600 with a run starting at 6 gives
            // 606 * 4 = 2424.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(listBase + b.firstIndex) *
                                                         sizeof(uint32_t)));
        }
    }
}

// Returns the last frame as tightly packed RGBA rows, top row first. Before any frame it returns
// false and leaves the arguments alone; after a failed read they have already been changed.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (_lastWidth <= 0 || _lastHeight <= 0) {
        return false;
    }
    width = _lastWidth;
    height = _lastHeight;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _target);
    // No padding between rows, as the width * height * 4 buffer expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Drops errors left by earlier calls, which would otherwise be taken for a failed read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        Debug::LogWarning("GlRenderer: glReadPixels of the {}x{} frame failed", width, height);
        return false;
    }
    // GL delivers the bottom row first.
    Screenshot::FlipRows(rgba, width, height);
    // Alpha is every fourth byte, starting at 3. It is forced to opaque whatever the target held
    // there.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return true;
}

} // namespace engine
