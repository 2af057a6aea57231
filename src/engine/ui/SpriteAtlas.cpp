#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace engine {

SpriteAtlas::SpriteAtlas(Options options) : _options(options) {
    assert(options.cellSize > 0 && options.padding >= 0 && options.columns > 0 && options.rows > 0);
}

const Sprite* SpriteAtlas::Find(const std::string& key) const {
    const auto it = _sprites.find(key);
    return it == _sprites.end() ? nullptr : &it->second;
}

Sprite SpriteAtlas::Add(const std::string& key, const Texture* source) {
    if (const Sprite* known = Find(key)) {
        return *known;
    }
    if (source == nullptr || source->Width() <= 0 || source->Height() <= 0) {
        return _sprites.emplace(key, Sprite()).first->second;
    }
    const int cell = _options.cellSize;
    const int pad = _options.padding;
    const int pitch = cell + 2 * pad;
    const int sw = source->Width();
    const int sh = source->Height();
    const int factor = std::max(1, (std::max(sw, sh) + cell - 1) / cell);
    const int w = (sw + factor - 1) / factor;
    const int h = (sh + factor - 1) / factor;

    if (_pages.empty() || _cellsInLastPage == _options.columns * _options.rows) {
        TextureOptions options; // linear with mipmaps, premultiplied on upload
        _pages.push_back(std::make_shared<Texture>(
            pitch * _options.columns, pitch,
            std::vector<uint8_t>(static_cast<size_t>(pitch) * _options.columns * pitch * 4), options,
            "SpriteAtlas"));
        _cellsInLastPage = 0;
    }
    Texture& page = *_pages.back();
    const int column = _cellsInLastPage % _options.columns;
    const int row = _cellsInLastPage / _options.columns;
    ++_cellsInLastPage;
    const int pageWidth = page.Width();
    std::vector<uint8_t> pixels = page.Pixels();
    if ((row + 1) * pitch > page.Height()) {
        pixels.resize(static_cast<size_t>(pageWidth) * static_cast<size_t>((row + 1) * pitch) * 4, 0);
    }
    const int pageHeight = static_cast<int>(pixels.size() / 4 / static_cast<size_t>(pageWidth));

    // The picture, each atlas pixel the alpha-weighted mean of its factor x factor block (clear
    // blocks keep their mean colour).
    const std::vector<uint8_t>& src = source->Pixels();
    std::vector<uint8_t> scaled(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0, a = 0, plainR = 0, plainG = 0, plainB = 0;
            int n = 0;
            for (int yy = y * factor; yy < std::min(sh, (y + 1) * factor); ++yy) {
                for (int xx = x * factor; xx < std::min(sw, (x + 1) * factor); ++xx) {
                    const uint8_t* p =
                        src.data() + (static_cast<size_t>(yy) * static_cast<size_t>(sw) + xx) * 4;
                    const double alpha = p[3];
                    r += p[0] * alpha;
                    g += p[1] * alpha;
                    b += p[2] * alpha;
                    a += alpha;
                    plainR += p[0];
                    plainG += p[1];
                    plainB += p[2];
                    ++n;
                }
            }
            uint8_t* q = scaled.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
            const auto byte = [](double v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            if (a > 0.0) {
                q[0] = byte(r / a);
                q[1] = byte(g / a);
                q[2] = byte(b / a);
            } else {
                q[0] = byte(plainR / n);
                q[1] = byte(plainG / n);
                q[2] = byte(plainB / n);
            }
            q[3] = byte(a / n);
        }
    }
    // Into the cell, the border repeating the nearest edge pixel.
    const int x0 = column * pitch + pad;
    const int y0 = row * pitch + pad;
    for (int y = -pad; y < h + pad; ++y) {
        const int sy = std::clamp(y, 0, h - 1);
        for (int x = -pad; x < w + pad; ++x) {
            const int sx = std::clamp(x, 0, w - 1);
            const uint8_t* p = scaled.data() + (static_cast<size_t>(sy) * static_cast<size_t>(w) + sx) * 4;
            uint8_t* q = pixels.data() + (static_cast<size_t>(y0 + y) * static_cast<size_t>(pageWidth) +
                                          static_cast<size_t>(x0 + x)) *
                                             4;
            std::copy(p, p + 4, q);
        }
    }
    page.SetPixels(pageWidth, pageHeight, std::move(pixels));
    const Sprite sprite(_pages.back(), Rect(static_cast<float>(x0), static_cast<float>(y0),
                                            static_cast<float>(w), static_cast<float>(h)));
    return _sprites.emplace(key, sprite).first->second;
}

} // namespace engine
