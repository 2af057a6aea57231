/*
 * Checks how anchors, pivot, size and anchored position turn into rects, and how canvases map
 * those rects to the screen or the world. Most tests build a small hierarchy under a canvas,
 * change one element and read rects back in the parent's space. Others step a frame to let layout
 * adopt changes made directly on a Transform, or raycast at screen pixels to prove where an
 * element ends up. Rect changes are expected to show immediately, while outside Transform moves
 * are adopted by a later layout pass.
 */
#include "support/SceneTest.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

class RectTransform_ : public testing_support::SceneTest {
protected:
    RectTransform& Element(const char* name, Transform* parent) {
        GameObject& go = scene->CreateGameObject(name, parent);
        return RectTransform::Of(go);
    }
    // The element's rect in its parent's space (no rotation or scale in these tests).
    static Rect InParent(const RectTransform& rt) {
        // GetRect is relative to the element's own pivot, so adding the local position gives
        // parent coordinates. A 100 x 50 rect with a centred pivot at (10, 20) becomes (-40, -5,
        // 100, 50).
        const Rect r = rt.GetRect();
        const glm::vec3 p = rt.transform().LocalPosition();
        return {p.x + r.x, p.y + r.y, r.width, r.height};
    }
};

::testing::AssertionResult RectNear(const Rect& a, const Rect& b) {
    // The tolerance applies to each of the four components separately and absorbs float rounding.
    // Returning an assertion result rather than a bool lets a failure print both rects.
    const float e = 1e-3f;
    if (std::abs(a.x - b.x) < e && std::abs(a.y - b.y) < e && std::abs(a.width - b.width) < e &&
        std::abs(a.height - b.height) < e) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "rect (" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "), expected (" << b.x
           << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

} // namespace

TEST_F(RectTransform_, AnchorsPivotSizeAndPositionGiveTheRectInTheParent) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expected; // in the parent's space; the parent is 1000 x 500 around its centre
    };
    // The size is the anchor span times the parent's size plus sizeDelta; the pivot sits at its
    // fraction of the anchor span plus the anchored position. For the top bar the width is 1000 +
    // 0, the pivot is at y 250 - 10 = 240, and as the pivot is the upper edge the rect starts at
    // 240 - 100 = 140.
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-40, -5, 100, 50}},
        {"lower-left corner, pivot there",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {-490, -230, 100, 50}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-500, -250, 1000, 500}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-490, -230, 980, 460}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, -10}, {-500, 140, 1000, 100}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {80, 60}, {-5, -5}, {415, 185, 80, 60}},
        {"right half", {0.5f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, -250, 500, 500}},
    };
    GameObject& canvas = scene->CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& parent = Element("Parent", &canvas.transform());
    parent.Place({0.5f, 0.5f}, {1000, 500});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& child = Element(c.name, &parent.transform());
        child.SetAnchors(c.anchorMin, c.anchorMax);
        child.SetPivot(c.pivot);
        child.SetSizeDelta(c.sizeDelta);
        child.SetAnchoredPosition(c.anchoredPosition);
        EXPECT_TRUE(RectNear(InParent(child), c.expected));
        // Compared exactly: reading the position back must return the value that was set, not one
        // recomputed from the placed rect.
        EXPECT_EQ(child.AnchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(RectTransform_, StretchedChildrenFollowTheirParentsSize) {
    GameObject& canvas = scene->CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& parent = Element("Parent", &canvas.transform());
    parent.Place({0.5f, 0.5f}, {400, 200});
    RectTransform& bar = Element("Bar", &parent.transform());
    bar.SetAnchors({0, 1}, {1, 1});
    bar.SetPivot({0.5f, 1});
    bar.SetSizeDelta({-20, 30});
    RectTransform& inner = Element("Inner", &bar.transform());
    inner.FillParent();

    // No frame is stepped, so the new size has to reach both levels of children at once. The bar
    // becomes 800 - 20 = 780 wide, and its lower edge lies at 300 - 30 = 270.
    parent.SetSizeDelta({800, 600});
    EXPECT_TRUE(RectNear(InParent(bar), {-390, 270, 780, 30}));
    EXPECT_TRUE(RectNear(InParent(inner), {-390, -30, 780, 30})); // in the bar's space, pivot at its top
    // The parent's anchors coincide, so SetSize and SetSizeDelta amount to the same thing here.
    // The bar narrows to 600 - 20 = 580.
    parent.SetSize({600, 600});
    EXPECT_TRUE(RectNear(InParent(bar), {-290, 270, 580, 30}));
}

TEST_F(RectTransform_, TransformMovesFromOutsideAreKeptAsTheAnchoredPosition) {
    GameObject& canvas = scene->CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& parent = Element("Parent", &canvas.transform());
    parent.Place({0.5f, 0.5f}, {1000, 1000});
    scene->AddSystem<EventSystem>(*scene);
    RectTransform& coin = Element("Coin", &parent.transform());
    // The anchor lies at (-500, -500) in the parent, so an anchored position of (100, 100) puts
    // the coin at local (-400, -400).
    coin.Place({0, 0}, {50, 50}, {100, 100}); // lower-left anchored

    // Moves the Transform behind the RectTransform's back. The next layout pass has to treat (100
    // + 30, 100 - 20) as the new anchored position instead of restoring the old one.
    coin.transform().SetPosition(coin.transform().Position() + glm::vec3(30, -20, 0));
    Step(); // a layout pass adopts the move instead of undoing it
    EXPECT_EQ(coin.AnchoredPosition(), glm::vec2(130, 80));
    EXPECT_EQ(coin.transform().LocalPosition(), glm::vec3(-370, -420, 0));

    // The new anchored position is kept relative to the anchor when the parent grows.
    parent.SetSizeDelta({2000, 1000});
    // Widening the parent moves its left edge from -500 to -1000, so x becomes -1000 + 130 = -870.
    // The height is unchanged, and so is y.
    EXPECT_EQ(coin.transform().LocalPosition(), glm::vec3(-870, -420, 0));

    // A reparent that keeps the world position is adopted relative to the new parent.
    RectTransform& other = Element("Other", &canvas.transform());
    other.Place({0.5f, 0.5f}, {100, 100}, {200, 0});
    const glm::vec3 world = coin.transform().Position();
    coin.transform().SetParent(&other.transform(), true);
    Step();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(coin.transform().Position(), world, 1e-3f)));
    // Relative to the new parent's centre at x 200 the coin is at (-870 - 200, -420) = (-1070,
    // -420). That parent's lower-left anchor is at (-50, -50), which leaves (-1020, -370).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(coin.AnchoredPosition(), glm::vec2(-1020, -370), 1e-3f)));
}

TEST_F(RectTransform_, OverlayCanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        Canvas::MatchMode mode;
        glm::vec2 screen;
        float scale;
        glm::vec2 canvasSize;
    };
    // The expected values follow from a 1080 x 1920 reference, and the canvas size is the screen
    // divided by the scale. Fit takes the smaller ratio: for 1280 x 720 that is 720 / 1920 = 0.375
    // rather than 1280 / 1080, making the canvas about 3413 units wide.
    const Case cases[] = {
        {Canvas::MatchMode::MatchWidth, {720, 1280}, 720.0f / 1080.0f, {1080, 1920}},
        {Canvas::MatchMode::MatchWidth, {1080, 2340}, 1.0f, {1080, 2340}},
        {Canvas::MatchMode::MatchHeight,
         {1080, 2340},
         2340.0f / 1920.0f,
         {1080.0f * 1920.0f / 2340.0f, 1920}},
        {Canvas::MatchMode::Fit, {1280, 720}, 720.0f / 1920.0f, {1280.0f * 1920.0f / 720.0f, 1920}},
    };
    GameObject& go = scene->CreateGameObject("Canvas");
    Canvas& canvas = go.AddComponent<Canvas>();
    // A strip pinned to the canvas's top edge: on every screen it starts at the top pixel row.
    RectTransform& strip = Element("Strip", &go.transform());
    strip.SetAnchors({0, 1}, {1, 1});
    strip.SetPivot({0.5f, 1});
    strip.SetSizeDelta({0, 100});
    strip.gameObject().AddComponent<Image>();
    auto& events = scene->AddSystem<EventSystem>(*scene);
    for (const Case& c : cases) {
        canvas.matchMode = c.mode;
        canvas.ApplyScreen(c.screen);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(RectTransform::Of(go).Size().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(RectTransform::Of(go).Size().y, c.canvasSize.y, 1e-2f);
        // The event system is told the same screen size as the canvas, so that the pixel positions
        // below are mapped with the scale just checked.
        events.SetScreenSize(c.screen);
        // Screen y counts downwards from the top, so the strip covers rows 0 up to its scaled
        // height. At scale 0.375 that is 37.5 pixels: 36.5 hits and 38.5 misses.
        const float stripPixels = 100.0f * c.scale;
        EXPECT_EQ(events.RaycastAll({c.screen.x - 1, 0.5f}).size(), 1u);
        EXPECT_EQ(events.RaycastAll({1, stripPixels - 1}).size(), 1u);
        EXPECT_EQ(events.RaycastAll({1, stripPixels + 1}).size(), 0u);
    }
}

TEST_F(RectTransform_, OverlayCanvasBelowAUiRootWithARectStillCoversTheScreen) {
    GameObject& root = scene->CreateGameObject("UIRoot");
    // A tiny, displaced rect above the canvas. If the canvas took its place from this parent, the
    // panel would miss the screen's corners.
    RectTransform::Of(root).Place({0.5f, 0.5f}, {10, 10}, {300, 300});
    GameObject& go = scene->CreateGameObject("Screens", &root.transform());
    go.AddComponent<Canvas>();
    GameObject& panel = scene->CreateGameObject("Panel", &go.transform());
    panel.AddComponent<Image>();
    RectTransform::Of(panel).FillParent();
    auto& events = scene->AddSystem<EventSystem>(*scene);
    events.SetScreenSize({720, 1280});
    // Points next to two opposite corners are enough to show that the panel spans the screen.
    EXPECT_EQ(events.RaycastAll({1, 1}).size(), 1u);
    EXPECT_EQ(events.RaycastAll({719, 1279}).size(), 1u);
    // 720 pixels over a 1080 reference give a scale of 2/3, so the canvas measures 720 / (2/3) =
    // 1080 by 1280 / (2/3) = 1920 units, whatever the root's 10 x 10 size.
    EXPECT_EQ(RectTransform::Of(go).Size(), glm::vec2(1080, 1920));
}

TEST_F(RectTransform_, WorldCornersGoThroughTheTransform) {
    GameObject& go = scene->CreateGameObject("Board");
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform& board = RectTransform::Of(go);
    board.SetSizeDelta({200, 100});
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    const auto corners = board.GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right. Local (-100, -50) scaled by 0.01 is
    // (-1, -0.5), and adding the position (1, 2, 3) gives (0, 1.5, 3); the opposite corner ends at
    // (2, 2.5, 3).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(corners[0], glm::vec3(0, 1.5f, 3), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(corners[2], glm::vec3(2, 2.5f, 3), 1e-5f)));
    // A world-space canvas keeps the Transform's position: layout does not touch it.
    Step();
    EXPECT_EQ(go.transform().Position(), glm::vec3(1, 2, 3));
}
