#include "engine/render/Texture.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/platform/GpuContext.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, TextureOptions options, std::string name)
    : _name(std::move(name)), _width(width), _height(height), _pixels(std::move(rgba)), _options(options) {
    assert(width > 0 && height > 0);
    assert(_pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

Texture::~Texture() {
    ReleaseGpu();
}

std::shared_ptr<Texture> Texture::Load(std::string_view name, TextureOptions options) {
    const auto bytes = Resources::LoadBytes(name, {".png"});
    if (!bytes) {
        Debug::LogWarning("Texture: image \"{}\" not found (looked for {}.png under {})", name, name,
                          Resources::Root().string());
        return nullptr;
    }
    return FromEncoded(*bytes, name, options);
}

std::shared_ptr<Texture> Texture::FromEncoded(const std::vector<unsigned char>& bytes, std::string_view name,
                                              TextureOptions options) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // stb_image checks its reads against the buffer; the size check keeps a damaged header from
    // asking for gigabytes before the pixel data turns out to be missing.
    if (!bytes.empty() && bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max()) &&
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0 &&
        (w > kMaxImageSide || h > kMaxImageSide)) {
        Debug::LogWarning("Texture: image \"{}\" is {} x {} pixels, more than {} on a side; not decoded",
                          name, w, h, kMaxImageSide);
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Debug::LogWarning("Texture: image \"{}\" is too large a file", name);
        return nullptr;
    }
    stbi_uc* data = bytes.empty() ? nullptr
                                  : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                          &h, &channels, 4);
    if (data == nullptr || w <= 0 || h <= 0) {
        Debug::LogWarning("Texture: image \"{}\" could not be decoded: {}", name,
                          bytes.empty() ? "empty file" : stbi_failure_reason());
        if (data != nullptr) {
            stbi_image_free(data);
        }
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(pixels), options, std::string(name));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, TextureOptions options) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = ToByte(color.r);
        pixels[i + 1] = ToByte(color.g);
        pixels[i + 2] = ToByte(color.b);
        pixels[i + 3] = ToByte(color.a);
    }
    return std::make_shared<Texture>(width, height, std::move(pixels), options, "Solid");
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color::Clear();
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return {_pixels[i] / 255.0f, _pixels[i + 1] / 255.0f, _pixels[i + 2] / 255.0f, _pixels[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    _pixels[i] = ToByte(color.r);
    _pixels[i + 1] = ToByte(color.g);
    _pixels[i + 2] = ToByte(color.b);
    _pixels[i + 3] = ToByte(color.a);
    _gpuDirty = true;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    assert(width > 0 && height > 0);
    assert(rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    _gpuDirty = true;
}

void Texture::Bind(int unit) const {
    const uint64_t generation = GpuContext::Current();
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    if (_glName == 0 || _gpuGeneration != generation) {
        _glName = 0;
        glGenTextures(1, &_glName);
        _gpuGeneration = generation;
        _gpuDirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _glName);
    if (!_gpuDirty) {
        return;
    }
    // GL's first row is the bottom of the image (uv v = 0), so rows go up flipped; colour
    // textures go up premultiplied so that filtering does not bleed the colour of clear pixels.
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t> upload(_pixels.size());
    for (int y = 0; y < _height; ++y) {
        const uint8_t* src = _pixels.data() + static_cast<size_t>(_height - 1 - y) * rowBytes;
        uint8_t* dst = upload.data() + static_cast<size_t>(y) * rowBytes;
        if (!_options.premultiply) {
            std::copy(src, src + rowBytes, dst);
            continue;
        }
        for (size_t i = 0; i < rowBytes; i += 4) {
            const unsigned a = src[i + 3];
            dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
            dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
            dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
            dst[i + 3] = static_cast<uint8_t>(a);
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload.data());
    const GLint wrap = _options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (_options.nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    _gpuDirty = false;
}

void Texture::ReleaseGpu() const {
    if (_glName != 0 && _gpuGeneration != 0 && _gpuGeneration == GpuContext::Current()) {
        glDeleteTextures(1, &_glName);
    }
    _glName = 0;
}

} // namespace engine
