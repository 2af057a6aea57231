/*
 * Owns a framebuffer object with two renderbuffers, created by the first Allocate and reused by
 * later ones, so Id() stays the same across resizes.
 */
#include "engine/platform/OffscreenFramebuffer.h"

#include <epoxy/gl.h>

namespace engine {

bool OffscreenFramebuffer::Allocate(int width, int height) {
    if (_fbo == 0) {
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_colour);
        glGenRenderbuffers(1, &_depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // The framebuffer stays bound on return, as does the depth renderbuffer; the status check
    // below applies to this binding.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

OffscreenFramebuffer::~OffscreenFramebuffer() {
    // Zero means Allocate was not called, so destruction makes no GL calls and needs no context.
    if (_fbo != 0) {
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_colour);
        glDeleteRenderbuffers(1, &_depth);
    }
}

} // namespace engine
