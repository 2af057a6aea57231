/*
 * Checks text against a real font: the size picked by auto-sizing, and the mesh made by Populate.
 * The fixture puts one label under a canvas and each test changes its fields directly, then asks
 * for the resolved size or a mesh. The expected sizes are not fixed numbers but are measured again
 * with the same font, so the font can change without new figures here. Without the font asset the
 * tests are skipped.
 */
#include "support/SceneTest.h"

#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"

using namespace engine;

namespace {

class Text_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A function-level static, so the font is loaded once per process. A failed load is
        // remembered as null too, and every later test then skips without trying again.
        static std::shared_ptr<SdfFont> shared = [] {
            Resources::SetRoot(BEADLOOM_ASSETS_DIR);
            return SdfFont::Load("Fonts/GameFont");
        }();
        if (!shared) {
            GTEST_SKIP() << "no Fonts/GameFont under " << BEADLOOM_ASSETS_DIR;
        }
        font = shared;
        GameObject& canvas = scene->CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& go = scene->CreateGameObject("Label", &canvas.transform());
        text = &go.AddComponent<Text>();
        text->font = font;
        RectTransform::Of(go).Place({0.5f, 0.5f}, {300, 60});
    }
    // Measures the way the label should: a wrap width of 0 stands for no wrapping. The 0.01 allows
    // for rounding at the edge of the box.
    bool Fits(const std::string& s, float size, glm::vec2 box, bool wrap) const {
        const glm::vec2 m = font->MeasureText(s, size, wrap ? box.x : 0.0f);
        return m.x <= box.x + 0.01f && m.y <= box.y + 0.01f;
    }

    std::shared_ptr<SdfFont> font;
    Text* text = nullptr;
};

} // namespace

TEST_F(Text_, AutoSizeTakesTheLargestSizeThatFitsTheRect) {
    struct Case {
        const char* text;
        glm::vec2 box;
        bool wrap;
    };
    // Each box must bind somewhere between minSize and maxSize. If a text reached 100 with room to
    // spare, the check at half a unit more would still fit and fail the case.
    const Case cases[] = {
        {"CLAIM 180", {300, 60}, false},
        {"CLAIM 180", {900, 60}, false}, // limited by the height
        {"LEVEL 12", {120, 400}, false}, // limited by the width
        {"Thanks for playing our game!", {300, 200}, true},
    };
    text->autoSize = true;
    text->minSize = 10;
    text->maxSize = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text->text = c.text;
        text->wrap = c.wrap;
        text->rectTransform().SetSizeDelta(c.box);
        const float size = text->ResolvedFontSize();
        EXPECT_TRUE(Fits(c.text, size, c.box, c.wrap)) << size;
        // Together with the line above this pins the result to within half a unit of the largest
        // size that fits.
        EXPECT_FALSE(Fits(c.text, size + 0.5f, c.box, c.wrap)) << size;
    }
    text->text = "A much longer label than fits";
    text->wrap = false;
    text->rectTransform().SetSizeDelta({20, 10});
    // The text cannot fit this box, yet the size stops at minSize and does not shrink further.
    EXPECT_FLOAT_EQ(text->ResolvedFontSize(), 10.0f);
    text->text = "x";
    text->rectTransform().SetSizeDelta({2000, 2000});
    EXPECT_FLOAT_EQ(text->ResolvedFontSize(), 100.0f);
    text->autoSize = false;
    EXPECT_FLOAT_EQ(text->ResolvedFontSize(), text->fontSize);
}

TEST_F(Text_, GlyphsAreLaidOutUprightInTheRectWithTheOutlineColour) {
    text->text = "0%";
    text->fontSize = 40;
    text->color = {1, 1, 1, 1};
    text->outlineColor = {0, 0, 1, 1};
    text->outlineWidth = 3;
    text->alignH = TextAlignH::Left;
    text->alignV = TextAlignV::Top;
    UiMesh mesh;
    // The last argument is the alpha handed down from outside the text; 0.5 times the outline's
    // own 1 gives the 0.5 expected below.
    text->Populate(mesh, text->rectTransform().GetRect(), 0.5f);
    ASSERT_FALSE(mesh.Empty());
    const UiMaterial& m = mesh.Runs()[0].material;
    EXPECT_EQ(m.mode, UiMaterial::Mode::SdfText);
    EXPECT_EQ(m.outlineColor, Color(0, 0, 1, 0.5f)); // canvas-group alpha applies to the outline too
    EXPECT_GT(m.outlineWidth, 0.0f);
    // So does the text's own alpha: a text faded out leaves no outline behind.
    for (const float alpha : {0.25f, 0.0f}) {
        text->color.a = alpha;
        UiMesh faded;
        text->Populate(faded, text->rectTransform().GetRect(), 1.0f);
        // At alpha 0 the mesh may hold no runs at all, which is as good as runs with an invisible
        // outline.
        for (const auto& run : faded.Runs()) {
            EXPECT_FLOAT_EQ(run.material.outlineColor.a, alpha);
        }
    }
    text->color.a = 1.0f;
    // Top-left aligned in the rect -150..150 x -30..30 (y up): glyphs hang from the top edge
    // (their quads carry some distance-field margin) and never reach below 40 units under it.
    float minX = 1e9f, maxY = -1e9f, minY = 1e9f;
    // This is the mesh filled before the fading loop, at full text alpha.
    for (const UiVertex& v : mesh.Vertices()) {
        minX = std::min(minX, v.position.x);
        maxY = std::max(maxY, v.position.y);
        minY = std::min(minY, v.position.y);
    }
    EXPECT_NEAR(minX, -150.0f, 10.0f);
    EXPECT_NEAR(maxY, 30.0f, 10.0f);
    // Top edge 30, less the font size 40, less 10 for the quad margin: nothing may go below -20.
    EXPECT_GT(minY, 30.0f - 40.0f - 10.0f);
    // Upright: the top edge of a glyph quad samples the atlas at a higher v than its bottom.
    const UiVertex& a = mesh.Vertices()[0];
    const UiVertex& c = mesh.Vertices()[2];
    // Vertices 0 and 2 serve as corners at different heights. Comparing the two orderings works
    // whichever of them is the upper one.
    EXPECT_EQ(a.position.y > c.position.y, a.uv.y > c.uv.y);
}
