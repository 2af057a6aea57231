/*
 * Checks how canvases become draw lists and what of them reaches the renderer. Each test builds a
 * small scene, calls Build with a screen size and then reads the draws for order, vertices,
 * clipping or world transform. Where hiding or batching matters, the draws also go through Submit
 * into a NullRenderer, between BeginFrame and EndFrame, and the frame statistics are compared.
 * Canvas positions are measured from the centre with y up, on a 1080 x 1920 reference, while the
 * lists for the screen have y down from the top-left corner.
 */
#include "support/SceneTest.h"

#include "engine/render/AssetCache.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRenderer.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

class UiRenderer_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ui = &scene->AddSystem<UiRenderer>(*scene);
    }
    // The anchor is the parent's centre, so `at` is the offset of the image's middle from the
    // parent's middle, in canvas units.
    Image& MakeImage(const char* name, GameObject& parent, glm::vec2 at, glm::vec2 size, Color color) {
        GameObject& go = scene->CreateGameObject(name, &parent.transform());
        Image& image = go.AddComponent<Image>();
        image.color = color;
        RectTransform::Of(go).Place({0.5f, 0.5f}, size, at);
        return image;
    }
    GameObject& MakeCanvas(const char* name, int sortOrder) {
        GameObject& go = scene->CreateGameObject(name);
        go.AddComponent<Canvas>().sortOrder = sortOrder;
        return go;
    }
    // Starts from inverted extremes so that the first vertex sets both corners. A list without
    // vertices would give a negative width and height, so call it only on lists that drew
    // something.
    static Rect Bounds(const UiDrawList& list) {
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (const UiVertex& v : list.Vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    // Belongs to the current scene: a test that replaces the scene must fetch it again.
    UiRenderer* ui = nullptr;
};

} // namespace

TEST_F(UiRenderer_, OverlayCanvasesBecomeScreenListsInSortOrderWithGroupAlpha) {
    GameObject& top = MakeCanvas("Top", 5);
    MakeImage("Badge", top, {100, 200}, {200, 100}, {1, 0, 0, 1});
    top.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& bottom = MakeCanvas("Bottom", -1);
    MakeImage("Back", bottom, {0, 0}, {1080, 1920}, {0, 0, 1, 1});
    GameObject& hidden = MakeCanvas("Hidden", 9);
    MakeImage("Ghost", hidden, {0, 0}, {10, 10}, {1, 1, 1, 1});
    // With order 9 this canvas would come last, so a third draw or a third graphic below would
    // mean the disabled canvas was not skipped.
    hidden.GetComponent<Canvas>()->SetEnabled(false);

    ui->Build({540, 960}); // half the reference size: one canvas unit is half a pixel
    ASSERT_EQ(ui->Draws().size(), 2u);
    EXPECT_EQ(ui->Draws()[0].canvas, bottom.GetComponent<Canvas>());
    EXPECT_EQ(ui->Draws()[1].canvas, top.GetComponent<Canvas>());
    EXPECT_FALSE(ui->Draws()[1].worldSpace);
    const UiDrawList& list = *ui->Draws()[1].list;
    // Canvas (0..200, 150..250) around the centre -> screen (270 + 0..100, 480 - 125..75).
    const Rect b = Bounds(list);
    EXPECT_FLOAT_EQ(b.x, 270.0f);
    EXPECT_FLOAT_EQ(b.y, 355.0f);
    EXPECT_FLOAT_EQ(b.width, 100.0f);
    EXPECT_FLOAT_EQ(b.height, 50.0f);
    // The group's alpha is already multiplied into the vertex colour: 1 x 0.5.
    EXPECT_EQ(list.Vertices()[0].color, UiDrawList::PackColor({1, 0, 0, 0.5f}));
    EXPECT_EQ(ui->GraphicCount(), 2);
    // Two quads of two triangles each, one for Badge and one for Back.
    EXPECT_EQ(ui->TriangleCount(), 4);

    NullRenderer renderer;
    renderer.BeginFrame(540, 960, Color::Black());
    ui->Submit(renderer);
    renderer.EndFrame();
    EXPECT_EQ(renderer.LastFrameStats().uiBatches, 2);
}

TEST_F(UiRenderer_, LeavesOutWhatLiesOffScreenAndWhatAnOpaqueFullScreenBackdropHides) {
    // The backdrop hides what is below only if it is both opaque and full size: at 1900 high it
    // leaves 10 units bare at the top and at the bottom, and at alpha 0.5 the game shows through.
    struct Case {
        glm::vec2 size;
        float alpha;
        bool hides;
    };
    for (const Case c :
         {Case{{1080, 1920}, 1.0f, true}, Case{{1080, 1900}, 1.0f, false}, Case{{1080, 1920}, 0.5f, false}}) {
        // A new scene for each case keeps canvases from piling up, and the old `ui` goes with the
        // old scene.
        scene = std::make_unique<Scene>("ui");
        ui = &scene->AddSystem<UiRenderer>(*scene);
        GameObject& game = MakeCanvas("Game", 0);
        MakeImage("Hud", game, {0, 0}, {100, 100}, {1, 0, 0, 1});
        GameObject& browser = MakeCanvas("Browser", 1);
        MakeImage("Backdrop", browser, {0, 0}, c.size, {0, 0, 1, c.alpha});
        // Spans canvas x 600 to 1600, wholly past the screen's right edge at 540. Edge below spans
        // 490 to 590 and so has to stay.
        MakeImage("NextPage", browser, {1080 + 20, 0}, {1000, 1000}, {0, 1, 0, 1});
        MakeImage("Edge", browser, {540, 0}, {100, 100}, {0, 1, 0, 1}); // half on screen
        ui->Build({1080, 1920});
        ASSERT_EQ(ui->Draws().size(), 2u);
        // Four vertices each for Backdrop and Edge.
        EXPECT_EQ(ui->Draws()[1].list->Vertices().size(), 8u) << "the page beyond the edge is left out";
        EXPECT_EQ(ui->Draws()[1].coversScreen, c.hides);
        EXPECT_FALSE(ui->Draws()[0].coversScreen);

        NullRenderer renderer;
        renderer.BeginFrame(1080, 1920, Color::Black());
        renderer.Submit3D(AssetCache::GetPrimitive("Cube").get(), glm::mat4(1.0f), Color::White());
        // The hidden canvas is still among the draws; it is Submit that drops it. The cube goes
        // too, although it was submitted earlier in the frame.
        ui->Submit(renderer);
        renderer.EndFrame();
        EXPECT_EQ(renderer.LastFrameStats().instances, c.hides ? 0 : 1);
        EXPECT_EQ(renderer.LastFrameStats().uiBatches, c.hides ? 1 : 2);
    }
}

TEST_F(UiRenderer_, ScrollContentIsClippedToTheViewportAndChildrenDrawOverParents) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    Image& view = MakeImage("View", canvas, {0, 0}, {400, 200}, {1, 1, 1, 1});
    view.gameObject().AddComponent<ScrollRect>();
    // Spans canvas x 100 to 500 while the viewport ends at 200, so the item is partly visible: it
    // must be kept and clipped, not left out.
    MakeImage("Item", view.gameObject(), {300, 0}, {400, 100}, {0, 1, 0, 1});
    ui->Build({1080, 1920});
    const UiDrawList& list = *ui->Draws()[0].list;
    ASSERT_EQ(list.Batches().size(), 2u);
    EXPECT_FALSE(list.Batches()[0].clipped); // the viewport itself, first
    ASSERT_TRUE(list.Batches()[1].clipped);
    // The viewport's own rect on screen: 540 - 200 = 340 and 960 - 100 = 860.
    EXPECT_EQ(list.Batches()[1].clip, (Rect{340, 860, 400, 200}));
}

TEST_F(UiRenderer_, WorldSpaceCanvasesComeWithTheirTransformAndAFlippedList) {
    GameObject& board = MakeCanvas("Board", 0);
    board.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform::Of(board).SetSizeDelta({500, 500});
    board.transform().SetPosition({0, 0, 5});
    board.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    MakeImage("Pixel", board, {100, 50}, {20, 20}, {1, 1, 1, 1});
    MakeCanvas("Screen", -10); // overlay canvases come after world-space ones whatever their order
    ui->Build({1080, 1920});
    ASSERT_EQ(ui->Draws().size(), 2u);
    const UiRenderer::CanvasDraw& d = ui->Draws()[0];
    ASSERT_TRUE(d.worldSpace);
    // The pixel's upper-right corner, canvas (110, 60), is world (1.1, 0.6, 5).
    const Rect b = Bounds(*d.list);
    // In the flipped list the upper edge has the smallest y, hence b.y and not the maximum; the
    // model matrix has to turn it back up as well as scale by 0.01 and move to z 5.
    const glm::vec4 world = d.model * glm::vec4(b.XMax(), b.y, 0, 1);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(glm::vec3(world), glm::vec3(1.1f, 0.6f, 5), 1e-5f)));
}
