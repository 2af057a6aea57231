#pragma once

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace engine {

// A picture for an Image: a texture, the part of it to show and the nine-slice border.
struct Sprite {
    std::shared_ptr<Texture> texture;
    // The part of the texture in pixels, x from the left and y from the top of the image; an
    // empty rect means the whole texture.
    Rect pixelRect;
    // Nine-slice border in pixels of the texture: left, bottom, right, top. Sliced images keep
    // these edges at their size and stretch the middle.
    glm::vec4 border{0.0f};

    Sprite() = default;
    explicit Sprite(std::shared_ptr<Texture> tex, Rect pixels = {},
                    glm::vec4 nineSliceBorder = glm::vec4(0.0f))
        : texture(std::move(tex)), pixelRect(pixels), border(nineSliceBorder) {}

    bool HasTexture() const { return texture != nullptr && texture->Width() > 0 && texture->Height() > 0; }

    // The shown part in pixels (the whole texture for an empty pixelRect).
    Rect PixelRect() const {
        if (!HasTexture()) {
            return {};
        }
        if (pixelRect.width <= 0.0f || pixelRect.height <= 0.0f) {
            return {0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        }
        return pixelRect;
    }
    glm::vec2 Size() const {
        const Rect r = PixelRect();
        return {r.width, r.height};
    }
    // Texture coordinates of a point given in pixels of the shown part from its lower-left
    // corner (GL convention: v up, v = 0 at the bottom of the image).
    glm::vec2 UvAt(glm::vec2 pixelsFromLowerLeft) const {
        if (!HasTexture()) {
            return pixelsFromLowerLeft;
        }
        const Rect r = PixelRect();
        const float w = static_cast<float>(texture->Width());
        const float h = static_cast<float>(texture->Height());
        return {(r.x + pixelsFromLowerLeft.x) / w, 1.0f - (r.YMax() - pixelsFromLowerLeft.y) / h};
    }
};

} // namespace engine
