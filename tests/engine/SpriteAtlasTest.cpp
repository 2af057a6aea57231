#include "engine/ui/SpriteAtlas.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;

namespace {

// A w x h picture, every pixel `color` (RGBA bytes).
std::shared_ptr<Texture> Plain(int w, int h, std::array<uint8_t, 4> color) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) {
        pixels.insert(pixels.end(), color.begin(), color.end());
    }
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

std::array<uint8_t, 4> At(const Texture& t, int x, int y) {
    const uint8_t* p = t.Pixels().data() + (static_cast<size_t>(y) * t.Width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(SpriteAtlas, ScalesByAWholeFactorWeightingByAlphaAndRepeatsTheEdge) {
    SpriteAtlas atlas({2, 1, 2, 1}); // 2-pixel cells, 1-pixel border, 2 cells a page
    // 4 x 4: the upper-left 2 x 2 block is one opaque red pixel among clear black ones, the
    // upper-right block opaque blue, the lower half opaque green.
    const auto picture = Plain(4, 4, {0, 200, 0, 255});
    std::vector<uint8_t> pixels = picture->Pixels();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = pixels.data() + (y * 4 + x) * 4;
            const bool red = x == 0 && y == 0;
            const std::array<uint8_t, 4> c =
                x >= 2 ? std::array<uint8_t, 4>{0, 0, 255, 255}
                       : std::array<uint8_t, 4>{uint8_t(red ? 255 : 0), 0, 0, uint8_t(red ? 255 : 0)};
            std::copy(c.begin(), c.end(), p);
        }
    }
    picture->SetPixels(4, 4, pixels);

    const Sprite sprite = atlas.Add("a", picture.get());
    ASSERT_TRUE(sprite.HasTexture());
    EXPECT_EQ(sprite.pixelRect, Rect(1, 1, 2, 2));
    const Texture& page = *sprite.texture;
    EXPECT_EQ(page.Width(), 8);
    EXPECT_EQ(page.Height(), 4);
    using Px = std::array<uint8_t, 4>;
    EXPECT_EQ(At(page, 1, 1), (Px{255, 0, 0, 64})); // red, a quarter covered: not darkened
    EXPECT_EQ(At(page, 2, 1), (Px{0, 0, 255, 255}));
    EXPECT_EQ(At(page, 1, 2), (Px{0, 200, 0, 255}));
    // The border repeats the nearest edge pixel, corners included.
    EXPECT_EQ(At(page, 0, 0), (Px{255, 0, 0, 64}));
    EXPECT_EQ(At(page, 3, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(At(page, 3, 3), (Px{0, 200, 0, 255}));
}

TEST(SpriteAtlas, FillsCellsOncePerKeyGrowingPagesByRowsThenStartingNewOnes) {
    SpriteAtlas atlas({4, 2, 2, 2}); // 8-pixel cells, 2 x 2 cells a page
    const auto red = Plain(4, 4, {255, 0, 0, 255});
    const auto wide = Plain(16, 4, {0, 0, 255, 255}); // a quarter, to fit: 4 x 1
    const Sprite a = atlas.Add("a", red.get());
    EXPECT_EQ(atlas.Add("a", wide.get()).pixelRect, a.pixelRect); // a key is added once
    const Sprite b = atlas.Add("b", wide.get());
    EXPECT_EQ(b.pixelRect, Rect(10, 2, 4, 1));
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.texture->Height(), 8); // one row so far
    const Sprite c = atlas.Add("c", red.get());
    EXPECT_EQ(c.pixelRect, Rect(2, 10, 4, 4));
    EXPECT_EQ(a.texture->Height(), 16); // grown by a row; earlier pixels stay where they were
    EXPECT_EQ(At(*a.texture, 2, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const Sprite d = atlas.Add("d", red.get()); // held: a cell of its own
    const Sprite e = atlas.Add("e", red.get());
    EXPECT_NE(e.texture, a.texture); // the first page is full
    EXPECT_EQ(atlas.PageCount(), 2u);
    EXPECT_EQ(atlas.Count(), 5u);

    // A missing picture is remembered as missing: an empty sprite, no cell.
    EXPECT_FALSE(atlas.Find("gone").has_value());
    EXPECT_FALSE(atlas.Add("gone", nullptr).HasTexture());
    ASSERT_TRUE(atlas.Find("gone").has_value());
    EXPECT_FALSE(atlas.Find("gone")->HasTexture());
    EXPECT_EQ(atlas.Add("f", red.get()).pixelRect, Rect(10, 2, 4, 4)); // the next free cell
}

// Pictures come and go (pages of a browser): the atlas makes as many cells as are held at once,
// keeps a let-go picture until its place is needed, and gives that place up longest-ago first.
TEST(SpriteAtlas, ReusesTheCellsOfPicturesNoLongerHeldLongestAgoFirst) {
    SpriteAtlas atlas({4, 2, 2, 2}); // 8-pixel cells, 2 x 2 cells a page
    const auto red = Plain(4, 4, {255, 0, 0, 255});
    const auto blue = Plain(4, 2, {0, 0, 255, 255});
    std::optional<Sprite> a = atlas.Add("a", red.get());
    std::optional<Sprite> b = atlas.Add("b", red.get());
    const Sprite c = atlas.Add("c", red.get());
    const Rect aPlace = a->pixelRect;
    const Rect bPlace = b->pixelRect;
    EXPECT_EQ(atlas.HeldCount(), 3u);

    b.reset(); // let go first
    a.reset();
    EXPECT_EQ(atlas.HeldCount(), 1u);
    // Still there: shown again without a source, in its place.
    ASSERT_TRUE(atlas.Find("a").has_value());
    EXPECT_EQ(atlas.Find("a")->pixelRect, aPlace);
    EXPECT_EQ(atlas.Count(), 3u);

    // A new picture takes b's place (let go longest ago); b is gone, a stays.
    const Sprite d = atlas.Add("d", blue.get());
    EXPECT_EQ(d.pixelRect, Rect(bPlace.x, bPlace.y, 4, 2));
    EXPECT_FALSE(atlas.Find("b").has_value());
    EXPECT_EQ(atlas.CellCount(), 3u);
    // The smaller picture's cell holds nothing of the one before past its border.
    const Texture& page = *d.texture;
    using Px = std::array<uint8_t, 4>;
    EXPECT_EQ(At(page, static_cast<int>(bPlace.x) + 1, static_cast<int>(bPlace.y) + 3),
              (Px{0, 0, 255, 255})); // the border below the picture
    EXPECT_EQ(At(page, static_cast<int>(bPlace.x) + 1, static_cast<int>(bPlace.y) + 5), (Px{0, 0, 0, 0}));

    // Held pictures keep their cells: with a, c and d held, a new one gets a new cell.
    const Sprite heldA = *atlas.Find("a");
    const Sprite e = atlas.Add("e", red.get());
    EXPECT_EQ(atlas.CellCount(), 4u);
    for (const Sprite* s : {&heldA, &c, &d}) {
        EXPECT_NE(s->pixelRect, e.pixelRect);
    }
    EXPECT_EQ(atlas.HeldCount(), 4u);
}

TEST(SpriteAtlas, SpritesOutliveTheAtlas) {
    Sprite kept;
    {
        SpriteAtlas atlas({4, 2, 2, 2});
        kept = atlas.Add("a", Plain(4, 4, {255, 0, 0, 255}).get());
    }
    ASSERT_TRUE(kept.HasTexture());
    EXPECT_EQ(At(*kept.texture, 2, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    kept = Sprite(); // lets go of the page with nothing left to tell
}
