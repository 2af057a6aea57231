/*
 * Checks what one grid pixel shows on its way from a new cell through painting and hints to the
 * win and the next preload. The fixture gives it a UI image, two sprites and an inactive ball as a
 * child object. Tests choose the look through public fields, then call SetPixel, which starts the
 * pixel's state afresh, and go on with PaintPixel or with the static level events that the pixel
 * listens to. Fades advance frame by frame through Step.
 */
#include "level/ImagePixel.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "support/GameTest.h"

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

#include <string>

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::ImagePixel;
using beadloom::IMAGEPIXELMODES;
using beadloom::PixelSprite;
using engine::Color;

namespace {

class ImagePixelTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject& object = scene->CreateGameObject("ImagePixel (1)");
        image = &object.AddComponent<engine::Image>();
        pixel = &object.AddComponent<ImagePixel>();
        ball = &scene->CreateGameObject("Ball", &object.transform());
        ballRenderer = &ball->AddComponent<engine::MeshRenderer>();
        ball->SetActive(false); // as the pixel template has it
        pixel->sphere = ball;
        // The sprites are told apart by the identity of their textures, so each needs a texture of
        // its own.
        pixel->defaultSprite = engine::Sprite(engine::Texture::Solid(2, 2, Color(1, 1, 1, 1)));
        pixel->holeSprite = engine::Sprite(engine::Texture::Solid(2, 2, Color(0, 0, 0, 1)));
    }
    ImagePixel* pixel = nullptr;
    engine::Image* image = nullptr;
    engine::GameObject* ball = nullptr;
    engine::MeshRenderer* ballRenderer = nullptr;
};

} // namespace

TEST_F(ImagePixelTest, SetPixelColoursTheImageByMode) {
    // Grey is the weighted sum 0.299 r + 0.587 g + 0.114 b, so a pure channel yields its own
    // weight. 336699 gives 51/255 = 0.2, 102/255 = 0.4 and 153/255 = 0.6, while its alpha comes
    // from coloredPixelAlpha and not from the cell. A cell with alpha 00 ends as transparent black
    // even in the white mode.
    const struct {
        IMAGEPIXELMODES mode;
        const char* cell;
        Color expected;
    } cases[] = {
        {IMAGEPIXELMODES::ALLWHITE, "ff0000ff", {1, 1, 1, 1}},
        {IMAGEPIXELMODES::GRAYSCALE, "ff0000ff", {0.299f, 0.299f, 0.299f, 1}},
        {IMAGEPIXELMODES::GRAYSCALE, "0000ffff", {0.114f, 0.114f, 0.114f, 1}},
        {IMAGEPIXELMODES::GRAYSCALE, "00ff0080", {0.587f, 0.587f, 0.587f, 1}}, // the grey look is opaque
        {IMAGEPIXELMODES::PAINTED_ALPHA, "336699ff", {0.2f, 0.4f, 0.6f, 0.25f}},
        {IMAGEPIXELMODES::PAINTED_ALPHA, "ffffff00", {0, 0, 0, 0}}, // alpha 0: invisible
        {IMAGEPIXELMODES::ALLWHITE, "12345600", {0, 0, 0, 0}},
    };
    pixel->grayscaleMultiplier = 1.0f;
    pixel->coloredPixelAlpha = 0.25f;
    for (const auto& c : cases) {
        // The mode is chosen before SetPixel because that call works out the colour shown.
        pixel->pixelMode = c.mode;
        pixel->SetPixel(c.cell);
        EXPECT_EQ(pixel->ImageColor(), c.expected) << c.cell << " mode " << static_cast<int>(c.mode);
        EXPECT_EQ(image->color, c.expected) << c.cell; // the pixel's own UI image follows
        EXPECT_EQ(pixel->ColorRaw(), c.cell);
    }
    pixel->pixelMode = IMAGEPIXELMODES::GRAYSCALE;
    pixel->grayscaleMultiplier = 2.0f;
    pixel->SetPixel("ff0000ff");
    // Red weighs 0.299, doubled by the multiplier to 0.598. PixelColor keeps the cell's real red,
    // so the multiplier affects the look and not the colour a bead is matched with.
    EXPECT_EQ(pixel->ImageColor(), Color(0.598f, 0.598f, 0.598f, 1));
    EXPECT_EQ(pixel->PixelColor(), Color(1, 0, 0, 1));
}

TEST_F(ImagePixelTest, PaintableRuleMatchesTheCellRules) {
    // Near-white is refused whatever its alpha and letter case, and text that is empty, short or
    // not hexadecimal counts as not paintable instead of failing.
    const struct {
        const char* cell;
        bool paintable;
    } cases[] = {
        {"ffffff00", false}, {"fafbfc80", false}, {"f0f5f9ff", false}, {"fafafaff", false},
        {"FFFFFFFF", false}, {"ffffffff", false}, {"ff0000ff", true},  {"efffffff", true},
        {"aabbcc01", true},  {"", false},         {"abc", false},      {"zz0000ff", false},
    };
    for (const auto& c : cases) {
        pixel->SetPixel(c.cell);
        EXPECT_EQ(pixel->IsPaintable(), c.paintable) << '"' << c.cell << '"';
        EXPECT_EQ(ImagePixel::IsPaintableRule(pixel), c.paintable) << '"' << c.cell << '"';
    }
    // The static form takes a pointer and so has to answer for null too, which the member function
    // cannot.
    EXPECT_FALSE(ImagePixel::IsPaintableRule(nullptr));
    EXPECT_EQ(GameData::isPixelPaintable, &ImagePixel::IsPaintableRule); // installed on wake
}

TEST_F(ImagePixelTest, PaintingInTheFlatLookShowsTheCellColourOnThePlainPicture) {
    // Set before SetPixel, which picks the hole or the plain sprite for the new cell.
    pixel->pixelsWithHoles = true;
    pixel->SetPixel("33669980");
    EXPECT_EQ(pixel->Sprite(), PixelSprite::Hole);
    EXPECT_EQ(image->sprite.texture, pixel->holeSprite.texture);
    pixel->PaintPixel();
    EXPECT_TRUE(pixel->Painted());
    EXPECT_EQ(pixel->Sprite(), PixelSprite::Default);
    EXPECT_EQ(image->sprite.texture, pixel->defaultSprite.texture);
    EXPECT_EQ(pixel->ImageColor(), Color(0.2f, 0.4f, 0.6f, 128.0f / 255.0f)); // the cell's own alpha
    EXPECT_EQ(image->color, pixel->ImageColor());
    // fillPixels is not switched on in this test, so painting changes the image and leaves the
    // ball hidden.
    EXPECT_FALSE(pixel->BallVisible());
    EXPECT_FALSE(ball->ActiveSelf());

    // The next level: a blank cell shows the plain picture, a paintable one the hole again.
    pixel->SetPixel("ffffff00");
    EXPECT_EQ(pixel->Sprite(), PixelSprite::Default);
    pixel->SetPixel("ff0000ff");
    EXPECT_EQ(pixel->Sprite(), PixelSprite::Hole);
    // SetPixel also drops the painted state; otherwise the new level would start with this pixel
    // already done.
    EXPECT_FALSE(pixel->Painted());
}

TEST_F(ImagePixelTest, BallOfTheFillLookHidesAtPreloadAndAtTheWin) {
    pixel->fillPixels = true;
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the braced list could not be deduced.
    for (const auto hide :
         {+[] { EventsManager::OnLevelPreload(); }, +[] { EventsManager::OnLevelPreloadFromCollection(); },
          +[] { EventsManager::OnLevelWon(); }}) {
        // Every pass sets and paints the pixel again, because the hide of the pass before has
        // switched the ball off.
        pixel->SetPixel("336699ff");
        pixel->PaintPixel();
        EXPECT_TRUE(pixel->BallVisible());
        EXPECT_TRUE(ball->ActiveSelf());
        EXPECT_EQ(pixel->BallColor(), Color(0.2f, 0.4f, 0.6f, 1));
        EXPECT_EQ(ballRenderer->GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
        EXPECT_EQ(pixel->ImageColor(), Color(0.2f, 0.4f, 0.6f, 1));
        hide();
        EXPECT_FALSE(pixel->BallVisible());
        EXPECT_FALSE(ball->ActiveSelf());
    }
}

TEST_F(ImagePixelTest, HintsShowAndClearOnlyWhatWasHighlighted) {
    pixel->SetPixel("336699ff");
    const Color white = pixel->ImageColor();
    // With no hint shown this must change nothing. A real clear makes the image transparent, as
    // the end of the test shows, and would wipe the untouched white.
    pixel->UnhighlightPixel();
    EXPECT_EQ(pixel->ImageColor(), white);
    EXPECT_FALSE(pixel->Highlighted());

    pixel->HighlightPixel(0.4f);
    EXPECT_TRUE(pixel->Highlighted());
    // The hint shows the cell's colour with the alpha passed in, 0.4, in place of the cell's own
    // ff.
    EXPECT_EQ(pixel->ImageColor(), Color(0.2f, 0.4f, 0.6f, 0.4f));
    pixel->UnhighlightPixel();
    EXPECT_FALSE(pixel->Highlighted());
    // Clearing a hint leaves the image transparent; it does not bring back the white from before.
    EXPECT_EQ(pixel->ImageColor(), Color(0, 0, 0, 0));
}

TEST_F(ImagePixelTest, FadeOutLowersAlphaEachFrameAndStopsAtZero) {
    pixel->fadeTimer = 3.0f; // 1/20 of alpha per 1/60 s frame
    pixel->SetPixel("336699ff");
    pixel->PaintPixel();
    Step(); // a frame so DeltaTime is one frame long
    EventsManager::OnLevelWon();
    EXPECT_TRUE(pixel->Fading());
    EXPECT_NEAR(pixel->ImageColor().a, 0.95f, 1e-5f); // the first step is taken at once
    // Nine more steps of 0.05 take alpha from 0.95 to 0.5.
    Step(9);
    EXPECT_NEAR(pixel->ImageColor().a, 0.5f, 1e-4f);
    EXPECT_NEAR(pixel->ImageColor().r, 0.2f, 1e-6f); // r, g, b stay
    // Ten steps would use up the remaining 0.5; twelve would reach -0.1, so an exact 0 shows that
    // the fade is clamped.
    Step(12);
    EXPECT_EQ(pixel->ImageColor().a, 0.0f);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(pixel->Fading());

    // An invisible pixel has nothing to fade.
    pixel->SetPixel("ffffff00");
    pixel->FadeOut();
    EXPECT_FALSE(pixel->Fading());
}

TEST_F(ImagePixelTest, PreloadStopsAFadeSoItCannotReachTheNextLevel) {
    // At 0.5 / 60 per frame a full fade takes about 120 frames, so it is still running when the
    // preload comes a few frames later.
    pixel->fadeTimer = 0.5f;
    pixel->SetPixel("336699ff");
    pixel->PaintPixel();
    Step();
    EventsManager::OnLevelWon();
    Step(5);
    EventsManager::OnLevelPreload();
    pixel->SetPixel("ff0000ff");
    // A fade that had survived the preload would lower the new pixel's alpha below 1 during these
    // frames.
    Step(5);
    EXPECT_FALSE(pixel->Fading());
    EXPECT_EQ(pixel->ImageColor(), Color(1, 1, 1, 1));
}

TEST_F(ImagePixelTest, DestroyedPixelLeavesTheSharedList) {
    // The list holds raw pointers, so an entry left behind by a destroyed pixel would dangle.
    GameData::unpaintedPixelsGenerated = {pixel};
    scene->Destroy(pixel->gameObject());
    Step();
    EXPECT_TRUE(GameData::unpaintedPixelsGenerated.empty());
}

TEST_F(ImagePixelTest, HearsEventsOnlyWhileActive) {
    pixel->fillPixels = true;
    pixel->SetPixel("336699ff");
    pixel->PaintPixel();
    pixel->gameObject().SetActive(false);
    pixel->gameObject().SetActive(true);
    // A count of 1 after switching off and on shows that the subscription was neither lost nor
    // doubled.
    EXPECT_EQ(EventsManager::LevelPreloadEvent.CountOf(pixel, &ImagePixel::Reset), 1u);
    pixel->gameObject().SetActive(false);
    EXPECT_EQ(EventsManager::LevelPreloadEvent.Count(), 0u);
    EXPECT_EQ(EventsManager::LevelWonEvent.Count(), 0u);
}
