#pragma once

#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Pictures packed into a few shared textures, so that images showing different pictures draw in
// one call. A picture is added once, by key, and then shared as a Sprite of its page:
//
// - It is scaled down by a whole factor to fit a cell (a 500 x 500 picture in 256 x 256 cells is
//   kept at 250 x 250, averaged 2 x 2 with alpha weighting, as the GPU builds a mip level), so
//   the page's mip levels are the picture's own and it looks as before at any size up to the
//   cell's.
// - Its edge pixels are repeated into a border around it, so neither linear filtering nor the
//   first mip levels blend a neighbour in.
// - Cells fill a page row by row; a page grows a row at a time up to its row limit, then a new
//   page starts. Memory is one cell per picture added, never for pictures not asked for.
//
// Main thread only (pages are textures). Sprites stay valid for the atlas's lifetime and after
// (they share the page).
class SpriteAtlas {
public:
    struct Options {
        int cellSize = 256; // largest side of a picture in the atlas, pixels
        int padding = 4;    // repeated edge around each picture, pixels (even keeps mip levels aligned)
        int columns = 7;    // cells per row of a page
        int rows = 7;       // rows of a page at most
    };

    SpriteAtlas() : SpriteAtlas(Options{}) {}
    explicit SpriteAtlas(Options options);

    // The sprite of `key`; added from `source` the first time. A null or empty source is
    // remembered as missing: an empty sprite (the image draws its plain colour).
    Sprite Add(const std::string& key, const Texture* source);
    // The sprite added under `key`, or null when nothing was added under it yet.
    const Sprite* Find(const std::string& key) const;

    size_t Count() const { return _sprites.size(); }
    size_t PageCount() const { return _pages.size(); }
    const Options& GetOptions() const { return _options; }

private:
    Options _options;
    std::vector<std::shared_ptr<Texture>> _pages;
    int _cellsInLastPage = 0;
    std::unordered_map<std::string, Sprite> _sprites;
};

} // namespace engine
