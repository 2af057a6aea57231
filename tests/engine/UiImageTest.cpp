/*
 * Builds an image's geometry straight into a mesh, without rendering, and checks its area, bounds,
 * texture coordinates and colours. Tests set the image's public fields, call Build to regenerate
 * the shared mesh, then inspect it directly or through Bounds. Changing a field has no effect on
 * the measured mesh until the next Build. Settings also carry over within a test, so later steps
 * set the type and sprite they depend on.
 */
#include "support/SceneTest.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

#include <algorithm>

using namespace engine;

namespace {

class Image_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        GameObject& canvas = scene->CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& go = scene->CreateGameObject("Image", &canvas.transform());
        image = &go.AddComponent<Image>();
        RectTransform::Of(go).Place({0.5f, 0.5f}, {200, 100});
    }
    // The image's geometry for its rect (-100..100 x -50..50).
    const UiMesh& Build() {
        // One mesh is reused for every build, so it is emptied first; area, bounds and vertex
        // counts then describe the current settings alone. The returned reference shows the next
        // build's content once Build runs again.
        mesh.Clear();
        image->Populate(mesh, image->rectTransform().GetRect(), 1.0f);
        return mesh;
    }
    struct Box {
        // Starts inverted, so the first vertex replaces both corners. With no vertices it stays
        // inverted, which is how the zero fill case recognises an empty mesh.
        glm::vec2 min{1e9f}, max{-1e9f};
    };
    Box Bounds() const {
        Box b;
        for (const UiVertex& v : mesh.Vertices()) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        return b;
    }

    Image* image = nullptr;
    UiMesh mesh;
};

} // namespace

TEST_F(Image_, RadialFillCoversItsShareOfTheRectFromItsOrigin) {
    struct Case {
        Image::FillOrigin origin;
        bool clockwise;
        float amount;
        double area;
        Box box;
    };
    // The rect's area is 20000, and each case covers amount times that. The sweep is even in the
    // rect's proportions rather than in true degrees: at 0.125 the edge reaches the corner (100,
    // 50), giving a triangle of 100 * 50 / 2 = 2500. A true 45 degree edge would stop at (50, 50)
    // and cover just 1250.
    const Case cases[] = {
        {Image::FillOrigin::Top, true, 0.25f, 5000, {{0, 0}, {100, 50}}},
        {Image::FillOrigin::Top, false, 0.25f, 5000, {{-100, 0}, {0, 50}}},
        {Image::FillOrigin::Right, true, 0.25f, 5000, {{0, -50}, {100, 0}}},
        {Image::FillOrigin::Bottom, true, 0.25f, 5000, {{-100, -50}, {0, 0}}},
        {Image::FillOrigin::Left, true, 0.25f, 5000, {{-100, 0}, {0, 50}}},
        {Image::FillOrigin::Top, true, 0.125f, 2500, {{0, 0}, {100, 50}}},
        {Image::FillOrigin::Top, true, 0.5f, 10000, {{0, -50}, {100, 50}}},
        {Image::FillOrigin::Top, true, 0.75f, 15000, {{-100, -50}, {100, 50}}},
        {Image::FillOrigin::Top, true, 1.0f, 20000, {{-100, -50}, {100, 50}}},
        {Image::FillOrigin::Top, true, 0.0f, 0, {{1e9f, 1e9f}, {-1e9f, -1e9f}}},
    };
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << static_cast<int>(c.origin) << " clockwise "
                                        << c.clockwise << " amount " << c.amount);
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        Build();
        EXPECT_NEAR(mesh.Area(), c.area, 1e-2);
        // Area alone can't tell which part is filled: clockwise and anticlockwise quarters both
        // cover 5000. The bounds tell them apart.
        const Box b = Bounds();
        EXPECT_NEAR(b.min.x, c.box.min.x, 1e-3f);
        EXPECT_NEAR(b.min.y, c.box.min.y, 1e-3f);
        EXPECT_NEAR(b.max.x, c.box.max.x, 1e-3f);
        EXPECT_NEAR(b.max.y, c.box.max.y, 1e-3f);
    }
}

TEST_F(Image_, HorizontalFillAndSpriteAreasMapTextureCoordinates) {
    // A 40 x 20 texture showing its right half (x 20..40) as the sprite.
    image->sprite = Sprite(Texture::Solid(40, 20, Color::White()), Rect{20, 0, 20, 20});
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->fillOrigin = Image::FillOrigin::Left;
    // Geometry and texture are cut by the same share. 0.3 of 200 is 60, so x runs from -100 to
    // -40; the sprite's u range 0.5..1 is cut to 0.5 + 0.3 * 0.5 = 0.65.
    image->fillAmount = 0.3f;
    Build();
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_NEAR(Bounds().min.x, -100.0f, 1e-4f);
    EXPECT_NEAR(Bounds().max.x, -40.0f, 1e-4f);
    // The limits start at the opposite ends of the 0..1 range so that the first vertex narrows
    // both.
    float u0 = 1, u1 = 0;
    for (const UiVertex& v : mesh.Vertices()) {
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
    }
    EXPECT_NEAR(u0, 0.5f, 1e-5f);
    EXPECT_NEAR(u1, 0.65f, 1e-5f);

    // Filling from the right keeps the same 60 units but anchors them to the other edge: 100 - 60
    // = 40.
    image->fillOrigin = Image::FillOrigin::Right;
    Build();
    EXPECT_NEAR(Bounds().min.x, 40.0f, 1e-4f);
    EXPECT_NEAR(Bounds().max.x, 100.0f, 1e-4f);

    // Without a sprite: one solid quad over the whole rect in the image's colour.
    image->sprite = {};
    // fillAmount is still 0.3 here; the full area of 20000 below shows that a simple image ignores
    // it.
    image->type = Image::Type::Simple;
    image->color = {0.2f, 0.4f, 0.6f, 1};
    Build();
    ASSERT_EQ(mesh.Runs().size(), 1u);
    EXPECT_EQ(mesh.Runs()[0].material.texture, nullptr);
    EXPECT_DOUBLE_EQ(mesh.Area(), 20000.0);
    EXPECT_EQ(mesh.Vertices()[0].color, UiDrawList::PackColor({0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(Image_, SlicedKeepsBordersAndPreserveAspectKeepsTheSpriteShape) {
    // The empty rect selects the whole texture, so a 10 pixel border spans a third of the 30 pixel
    // width and height.
    image->sprite = Sprite(Texture::Solid(30, 30, Color::White()), {}, {10, 10, 10, 10});
    image->type = Image::Type::Sliced;
    Build();
    // Nine pieces with four vertices each: neighbours don't share vertices, since the count would
    // then be 16. The area equals the full rect, so the pieces neither overlap nor leave gaps.
    EXPECT_EQ(mesh.Vertices().size(), 9u * 4u);
    EXPECT_DOUBLE_EQ(mesh.Area(), 20000.0);
    // The lower-left piece is the 10 x 10 corner showing the texture's 10 x 10 corner.
    const UiVertex* corner = nullptr;
    // (-90, -40) is the inner point of the lower-left corner, 10 units in from both edges.
    // Neighbouring pieces meet there too, with the same texture coordinate, so the first match
    // will do.
    for (const UiVertex& v : mesh.Vertices()) {
        if (v.position == glm::vec2(-90, -40)) {
            corner = &v;
            break;
        }
    }
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->uv.x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(corner->uv.y, 1.0f / 3.0f, 1e-5f);

    // Narrower than both borders: they shrink evenly and the middle column disappears.
    image->rectTransform().SetSizeDelta({15, 100});
    // Borders of 10 + 10 don't fit into 15, so each becomes 7.5 and the middle width is zero. Two
    // columns by three rows leave six pieces, covering 15 * 100 = 1500.
    Build();
    EXPECT_EQ(mesh.Vertices().size(), 6u * 4u);
    EXPECT_DOUBLE_EQ(mesh.Area(), 1500.0);

    image->rectTransform().SetSizeDelta({100, 100});
    image->sprite = Sprite(Texture::Solid(100, 50, Color::White()));
    image->type = Image::Type::Simple;
    // A 2:1 sprite in a 100 x 100 rect is limited by the width: it becomes 100 x 50, centred, so y
    // runs from -25 to 25.
    image->preserveAspect = true;
    Build();
    EXPECT_NEAR(Bounds().min.y, -25.0f, 1e-4f);
    EXPECT_NEAR(Bounds().max.y, 25.0f, 1e-4f);
    EXPECT_NEAR(Bounds().max.x, 50.0f, 1e-4f);
}
