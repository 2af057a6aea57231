#pragma once

#include "engine/ui/Sprite.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
//   page starts.
// - A cell belongs to its picture while any copy of the picture's sprite lives. Once the last
//   copy goes, the cell keeps the picture (found again without decoding) until a picture not in
//   the atlas needs a place: it then takes the cell let go longest ago. So the cells made are
//   the most pictures held at one time (a page of the browser, not every picture ever shown),
//   and memory stays flat however many pictures come and go.
//
// Main thread only (pages are textures; sprites are let go on the main thread). Sprites stay
// valid for the atlas's lifetime and after (they share the page).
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
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // The sprite of `key`; added from `source` when the atlas does not hold it. A null or empty
    // source is remembered as missing: an empty sprite (the image draws its plain colour).
    Sprite Add(const std::string& key, const Texture* source);
    // The sprite of `key` while the atlas still has its picture (or knows it missing), else
    // nothing.
    std::optional<Sprite> Find(const std::string& key);

    // Keys whose picture the atlas has (held or kept), missing ones included.
    size_t Count() const { return _cellOf.size() + _missing.size(); }
    size_t PageCount() const { return _pages.size(); }
    // Cells made so far, and those a sprite holds now.
    size_t CellCount() const { return _cells.size(); }
    size_t HeldCount() const;
    const Options& GetOptions() const { return _options; }

private:
    struct Cell {
        size_t page = 0;
        int x0 = 0, y0 = 0; // the picture's top-left corner in the page (inside the border)
        int w = 0, h = 0;
        std::string key;               // empty while the cell has no picture
        std::weak_ptr<Texture> holder; // the page as the picture's sprites hold it
    };
    // Cells let go, longest ago first; shared with the sprites' release so that a sprite can
    // outlive the atlas.
    struct Released {
        std::deque<size_t> cells;
    };

    Sprite Hold(size_t cell);
    // A cell for a picture not in the atlas: the one let go longest ago, or a new one.
    size_t PlaceFor();

    Options _options;
    std::vector<std::shared_ptr<Texture>> _pages;
    int _cellsInLastPage = 0;
    std::vector<Cell> _cells;
    std::unordered_map<std::string, size_t> _cellOf;
    std::unordered_set<std::string> _missing;
    std::shared_ptr<Released> _released = std::make_shared<Released>();
};

} // namespace engine
