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
#include <string>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

uint64_t BigEndian32(const unsigned char* p) {
    return static_cast<uint64_t>(p[0]) << 24 | static_cast<uint64_t>(p[1]) << 16 |
           static_cast<uint64_t>(p[2]) << 8 | p[3];
}

// Bytes of filtered scanlines a PNG of this header inflates to (every Adam7 pass when
// interlaced), as the decoder expects them; 0 for a header it cannot decode.
uint64_t PngRawBytes(uint64_t width, uint64_t height, unsigned depth, unsigned colorType, bool interlaced) {
    unsigned channels = 0;
    switch (colorType) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) {
        return 0;
    }
    const auto passBytes = [&](uint64_t w, uint64_t h) {
        return w == 0 || h == 0 ? 0 : ((w * channels * depth + 7) / 8 + 1) * h;
    };
    if (!interlaced) {
        return passBytes(width, height);
    }
    constexpr uint64_t xOrigin[7] = {0, 4, 0, 2, 0, 1, 0};
    constexpr uint64_t yOrigin[7] = {0, 0, 4, 0, 2, 0, 1};
    constexpr uint64_t xStep[7] = {8, 8, 4, 4, 2, 2, 1};
    constexpr uint64_t yStep[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const uint64_t w = width > xOrigin[p] ? (width - xOrigin[p] + xStep[p] - 1) / xStep[p] : 0;
        const uint64_t h = height > yOrigin[p] ? (height - yOrigin[p] + yStep[p] - 1) / yStep[p] : 0;
        total += passBytes(w, h);
    }
    return total;
}

// stb_image grows its buffers to whatever a PNG's chunks declare: it reserves a chunk's length
// before reading it, and inflates the image data into a buffer that keeps doubling. So a PNG is
// decoded only when every chunk lies inside the file, the header is at most kMaxImageSide on a
// side, and the image data inflates to no more than the header's scanlines (checked by inflating
// into a buffer of exactly that size). The decode then allocates at most the file size plus a
// few times the picture's own size. "" when the file may be decoded, else the reason. Only PNG
// is decoded: every image the game loads is one, and the other readers of the system's
// stb_image are not safe on damaged input (its PNM reader reads past the buffer).
std::string CheckPng(const std::vector<unsigned char>& bytes, int maxSide) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
        return "not a PNG file";
    }
    uint64_t at = 8;
    uint64_t rawBytes = 0;
    bool headerless = false; // the iPhone variant stores raw deflate without the zlib header
    std::vector<char> idat;
    while (true) {
        if (bytes.size() - at < 12) {
            return "the file ends inside a chunk header";
        }
        const uint64_t length = BigEndian32(bytes.data() + at);
        const std::string_view type(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
        if (length > bytes.size() - at - 12) {
            return fmt::format("chunk \"{}\" of {} bytes runs past the end of the file", type, length);
        }
        const unsigned char* body = bytes.data() + at + 8;
        if (at == 8 || (headerless && rawBytes == 0)) {
            if (type == "CgBI") {
                headerless = true;
            } else if (type != "IHDR" || length < 13) {
                return "the file does not start with an image header";
            } else {
                const uint64_t width = BigEndian32(body);
                const uint64_t height = BigEndian32(body + 4);
                if (width == 0 || height == 0 || width > static_cast<uint64_t>(maxSide) ||
                    height > static_cast<uint64_t>(maxSide)) {
                    return fmt::format("{} x {} pixels, more than {} on a side", width, height, maxSide);
                }
                rawBytes = PngRawBytes(width, height, body[8], body[9], body[12] != 0);
                if (rawBytes == 0) {
                    return "an unknown bit depth or colour type";
                }
            }
        } else if (type == "IDAT") {
            idat.insert(idat.end(), body, body + length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    if (rawBytes == 0 || idat.empty()) {
        return "no image header or no image data";
    }
    std::vector<char> scratch(rawBytes);
    const int inflated =
        headerless ? stbi_zlib_decode_noheader_buffer(scratch.data(), static_cast<int>(scratch.size()),
                                                      idat.data(), static_cast<int>(idat.size()))
                   : stbi_zlib_decode_buffer(scratch.data(), static_cast<int>(scratch.size()), idat.data(),
                                             static_cast<int>(idat.size()));
    if (inflated < 0) {
        return fmt::format("the image data does not inflate to at most the {} bytes its header needs",
                           rawBytes);
    }
    return {};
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
    if (bytes.empty()) {
        Debug::LogWarning("Texture: image \"{}\" could not be decoded: empty file", name);
        return nullptr;
    }
    if (const std::string problem = CheckPng(bytes, kMaxImageSide); !problem.empty()) {
        Debug::LogWarning("Texture: image \"{}\" is not decoded: {}", name, problem);
        return nullptr;
    }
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
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr || w <= 0 || h <= 0) {
        Debug::LogWarning("Texture: image \"{}\" could not be decoded: {}", name, stbi_failure_reason());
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
