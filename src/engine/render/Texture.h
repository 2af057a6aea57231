#pragma once

#include "engine/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextureOptions {
    // Nearest-neighbour sampling and no mipmaps, for pixel art; otherwise linear with mipmaps.
    bool nearest = false;
    // Repeat outside 0..1 instead of clamping to the edge.
    bool repeat = false;
    // Colour textures are stored premultiplied on the GPU (the renderer blends premultiplied);
    // data textures such as a font's distance field are uploaded as they are.
    bool premultiply = true;
};

// An RGBA8 image on the CPU plus its GPU copy, uploaded on first use (and again after a change
// or in a new GL context). Pixels() holds straight (not premultiplied) alpha, rows from the top
// of the image down, as in the file. Texture coordinates follow GL: uv (0,0) is the bottom-left
// corner of the image, (1,1) the top-right.
//
// Textures are shared (std::shared_ptr); the renderer keeps raw pointers for one frame only.
class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba, TextureOptions options = {},
            std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads "<name>.png" through Resources (e.g. "ImagesCL/cat"). A missing or undecodable file
    // logs a warning naming the resource and returns null; draw with no texture (white) then.
    static std::shared_ptr<Texture> Load(std::string_view name, TextureOptions options = {});
    // Largest width or height FromEncoded decodes.
    static constexpr int kMaxImageSide = 4096;
    // Decodes PNG bytes (anything else is refused with a warning); `name` is used in messages. An
    // image larger than kMaxImageSide on a side is refused before any pixel is decoded.
    static std::shared_ptr<Texture> FromEncoded(const std::vector<unsigned char>& bytes,
                                                std::string_view name, TextureOptions options = {});
    // A width x height texture filled with one colour.
    static std::shared_ptr<Texture> Solid(int width, int height, Color color, TextureOptions options = {});

    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const TextureOptions& Options() const { return _options; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    // x from the left, y from the top. Out-of-range reads give clear black; writes are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Replaces the image (width * height * 4 bytes, straight alpha).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    // GPU side, for the GL renderer (needs a current context): uploads when needed and binds the
    // texture to the given unit.
    void Bind(int unit) const;

private:
    void ReleaseGpu() const;

    std::string _name;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    TextureOptions _options;
    mutable unsigned _glName = 0;
    mutable uint64_t _gpuGeneration = 0;
    mutable bool _gpuDirty = true;
};

} // namespace engine
