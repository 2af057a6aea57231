/*
 * Packs pictures into cells of shared page textures and tracks which cells are in use through the
 * lifetime of the sprites handed out. Add first asks Find; for an unknown key it scales the
 * picture down, takes a cell from PlaceFor, writes the pixels into the page and returns Hold's
 * sprite. Hold gives a cell one shared pointer whose release puts the cell's index in the released
 * queue, and PlaceFor takes from the front of that queue before it makes new cells. An index in
 * _cells never changes, so the map, the queue and the release callbacks all refer to cells by
 * index.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace engine {

SpriteAtlas::SpriteAtlas(Options options) : _options(options) {
    assert(options.cellSize > 0 && options.padding >= 0 && options.columns > 0 && options.rows > 0);
}

size_t SpriteAtlas::HeldCount() const {
    return static_cast<size_t>(
        std::count_if(_cells.begin(), _cells.end(), [](const Cell& c) { return !c.holder.expired(); }));
}

Sprite SpriteAtlas::Hold(size_t index) {
    Cell& cell = _cells[index];
    std::shared_ptr<Texture> held = cell.holder.lock();
    if (!held) {
        std::deque<size_t>& free = _released->cells;
        // A kept picture is being shown again: its index must leave the queue, or PlaceFor would
        // give the cell to another picture while this sprite is alive.
        free.erase(std::remove(free.begin(), free.end(), index), free.end());
        // The sprites share the page through this pointer; when its last copy goes the cell
        // joins the released ones (unless the atlas has gone meanwhile).
        std::shared_ptr<Texture> page = _pages[cell.page];
        // Read before the call below, since the order in which arguments are evaluated is not
        // fixed and the capture moves `page` away.
        Texture* raw = page.get();
        // This pointer has its own reference count over the same texture, so the count covers this
        // picture's sprites and not the whole page. The deleter deletes nothing; the captured
        // `page` keeps the texture alive until then.
        held = std::shared_ptr<Texture>(
            raw,
            [page = std::move(page), released = std::weak_ptr<Released>(_released), index](Texture*) mutable {
                if (const std::shared_ptr<Released> r = released.lock()) {
                    r->cells.push_back(index);
                }
                page.reset();
            });
        // Stored weakly, so the atlas's own record does not count as a holder and the cell can be
        // let go.
        cell.holder = held;
    }
    return Sprite(std::move(held), Rect(static_cast<float>(cell.x0), static_cast<float>(cell.y0),
                                        static_cast<float>(cell.w), static_cast<float>(cell.h)));
}

// Not a plain lookup: finding a kept picture holds its cell again. An empty Sprite means the key
// is known to be missing, nullopt that the caller has to supply the picture through Add.
std::optional<Sprite> SpriteAtlas::Find(const std::string& key) {
    if (_missing.count(key) != 0) {
        return Sprite();
    }
    const auto it = _cellOf.find(key);
    if (it == _cellOf.end()) {
        return std::nullopt;
    }
    return Hold(it->second);
}

size_t SpriteAtlas::PlaceFor() {
    std::deque<size_t>& free = _released->cells;
    if (!free.empty()) {
        const size_t index = free.front();
        free.pop_front();
        Cell& cell = _cells[index];
        // The old key goes before the cell is reused; otherwise Find would return the new picture
        // under the old name.
        _cellOf.erase(cell.key);
        cell.key.clear();
        return index;
    }
    const int pitch = _options.cellSize + 2 * _options.padding;
    if (_pages.empty() || _cellsInLastPage == _options.columns * _options.rows) {
        TextureOptions options; // linear with mipmaps, premultiplied on upload
        // A page starts one row high, and Add lengthens it when a cell of a later row is filled.
        // With the default options the pitch is 256 + 2 * 4 = 264 and a page is 1848 pixels wide.
        _pages.push_back(std::make_shared<Texture>(
            pitch * _options.columns, pitch,
            std::vector<uint8_t>(static_cast<size_t>(pitch) * _options.columns * pitch * 4), options,
            "SpriteAtlas"));
        _cellsInLastPage = 0;
    }
    Cell cell;
    cell.page = _pages.size() - 1;
    // With the default options, the tenth cell (index 9) is in column 2, row 1: x0 = 2 * 264 + 4 =
    // 532 and y0 = 264 + 4 = 268.
    cell.x0 = (_cellsInLastPage % _options.columns) * pitch + _options.padding;
    cell.y0 = (_cellsInLastPage / _options.columns) * pitch + _options.padding;
    ++_cellsInLastPage;
    _cells.push_back(std::move(cell));
    return _cells.size() - 1;
}

Sprite SpriteAtlas::Add(const std::string& key, const Texture* source) {
    if (std::optional<Sprite> known = Find(key)) {
        return *std::move(known);
    }
    if (source == nullptr || source->Width() <= 0 || source->Height() <= 0) {
        // Find answers for this key from now on, so a later Add with a usable source still returns
        // the empty sprite.
        _missing.insert(key);
        return Sprite();
    }
    const int cellSize = _options.cellSize;
    const int pad = _options.padding;
    const int pitch = cellSize + 2 * pad;
    const int sw = source->Width();
    const int sh = source->Height();
    // The longer side divided by the cell size, rounded up: 500 x 300 gives (500 + 255) / 256 = 2
    // and a 250 x 150 picture. Pictures that already fit get 1 and are never enlarged.
    const int factor = std::max(1, (std::max(sw, sh) + cellSize - 1) / cellSize);
    const int w = (sw + factor - 1) / factor;
    const int h = (sh + factor - 1) / factor;

    const size_t index = PlaceFor();
    // Taken after PlaceFor, which may grow _cells and so invalidate earlier references.
    Cell& cell = _cells[index];
    cell.key = key;
    cell.w = w;
    cell.h = h;
    _cellOf[key] = index;
    Texture& page = *_pages[cell.page];
    const int pageWidth = page.Width();
    std::vector<uint8_t> pixels = page.Pixels();
    // The width stays the same, so appending rows leaves existing pixels and pixel rects where
    // they are. Texture coordinates depend on the height, though, and have to be derived again
    // after a page grows.
    if (cell.y0 - pad + pitch > page.Height()) {
        pixels.resize(static_cast<size_t>(pageWidth) * static_cast<size_t>(cell.y0 - pad + pitch) * 4, 0);
    }
    const int pageHeight = static_cast<int>(pixels.size() / 4 / static_cast<size_t>(pageWidth));
    // A cell taken over may hold a larger picture: clear it all, so nothing of that one shows
    // past the new picture's border.
    for (int y = cell.y0 - pad; y < cell.y0 - pad + pitch; ++y) {
        uint8_t* row = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(pageWidth) +
                                        static_cast<size_t>(cell.x0 - pad)) *
                                           4;
        std::fill(row, row + static_cast<size_t>(pitch) * 4, uint8_t{0});
    }

    // The picture, each atlas pixel the alpha-weighted mean of its factor x factor block (clear
    // blocks keep their mean colour).
    const std::vector<uint8_t>& src = source->Pixels();
    std::vector<uint8_t> scaled(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0, a = 0, plainR = 0, plainG = 0, plainB = 0;
            int n = 0;
            // Blocks at the right and bottom edges may be cut short, so n counts the pixels really
            // read: a 501 pixel wide source at factor 2 gives 251 columns, the last averaged from
            // one source column.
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
            // Weighting keeps clear pixels from darkening edges: one opaque red and one clear
            // black pixel give red 255 at alpha 128, where a plain mean would give red 128.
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
    const int x0 = cell.x0;
    const int y0 = cell.y0;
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
    return Hold(index);
}

} // namespace engine
