#include "PaletteRig.h"

#include "gameplay/ExtraFunctionalityManager.h"
#include "gameplay/PixelAreaSelect.h"

#include <gtest/gtest.h>

using palette_rig::Parse;

namespace {

class PixelAreaSelect : public palette_rig::Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        engine::GameObject& go = scene->CreateGameObject("Extras");
        extras = &go.AddComponent<beadloom::ExtraFunctionalityManager>();
        picker = &scene->CreateGameObject("PixelAreaSelect").AddComponent<beadloom::PixelAreaSelect>();
        picker->highlightTransparency = 0.4f;
    }
    beadloom::ExtraFunctionalityManager* extras = nullptr;
    beadloom::PixelAreaSelect* picker = nullptr;
};

} // namespace

TEST_F(PixelAreaSelect, TappingThePictureSelectsTheTappedColourWithOrWithoutHighlighting) {
    for (const bool highlight : {false, true}) {
        SCOPED_TRACE(highlight ? "highlighting on" : "highlighting off");
        extras->HighlightPixels = highlight;
        beadloom::EventsManager::OnLevelPreload();
        // Pixels red, green, red, blank, green, blue, blue; buttons red, blue, green (by key), the
        // blue one selected after loading.
        LoadPalette({"ff0000ff", "00ff00ff", "ff0000ff", "ffffff00", "00ff00ff", "0000ffff", "0000ffff"});
        Step(1);
        const auto b = Buttons();
        ASSERT_EQ(b.size(), 3u);
        ASSERT_EQ(b[2]->MyColor(), Parse("00ff00ff"));
        ASSERT_TRUE(b[1]->IsSelected());

        Tap(pixels[0]->gameObject()); // a red pixel
        EXPECT_TRUE(b[0]->IsSelected());
        EXPECT_EQ(beadloom::GameData::currentColorSelected, Parse("ff0000ff"));
        const float red = highlight ? 0.4f : 1.0f; // ALLWHITE pixels are opaque white unhinted
        EXPECT_FLOAT_EQ(pixels[0]->ImageColor().a, red);
        EXPECT_FLOAT_EQ(pixels[2]->ImageColor().a, red);
        EXPECT_EQ(pixels[0]->Highlighted(), highlight);
        EXPECT_FALSE(pixels[1]->Highlighted());

        // Tapping a green pixel moves the hint to green; red hints are cleared.
        Tap(pixels[4]->gameObject());
        EXPECT_TRUE(b[2]->IsSelected());
        EXPECT_EQ(pixels[1]->Highlighted(), highlight);
        EXPECT_EQ(pixels[4]->Highlighted(), highlight);
        EXPECT_FALSE(pixels[0]->Highlighted());
        if (highlight) {
            EXPECT_EQ(pixels[0]->ImageColor(), engine::Color::Clear());
            EXPECT_EQ(pixels[4]->ImageColor(), engine::Color(0, 1, 0, 0.4f));
        }
        // A blank cell and open screen select nothing.
        selections.entries.clear();
        Tap(pixels[3]->gameObject());
        Tap(glm::vec2(540, 400));
        EXPECT_EQ(selections.Count("Selected"), 0u);
        EXPECT_TRUE(b[2]->IsSelected());
    }
}

TEST_F(PixelAreaSelect, SelectingFromThePaletteHighlightsOnlyUnassignedPixelsOfThatColour) {
    extras->HighlightPixels = true;
    LoadPalette({"ff0000ff", "00ff00ff", "ff0000ff", "00ff00ff", "ff0000ff"});
    Step(1);
    // The first red pixel has been given a bead: it leaves the list and keeps its look.
    std::erase(beadloom::GameData::unpaintedPixelsGenerated, pixels[0]);
    const engine::Color before = pixels[0]->ImageColor();
    Tap(Buttons()[0]->gameObject()); // red
    EXPECT_EQ(pixels[0]->ImageColor(), before);
    EXPECT_TRUE(pixels[2]->Highlighted());
    EXPECT_TRUE(pixels[4]->Highlighted());
    EXPECT_FALSE(pixels[1]->Highlighted());
}

TEST_F(PixelAreaSelect, ATapOnAColourWithoutButtonOnlyHighlights) {
    extras->HighlightPixels = true;
    LoadPalette({"ff0000ff", "00ff00ff", "00ff00ff", "ff0000ff"});
    Step(1);
    beadloom::EventsManager::OnColorCompleted(Parse("ff0000ff"));
    StepSeconds(1.1); // the red button is gone
    ASSERT_EQ(Buttons().size(), 1u);
    selections.entries.clear();
    picker->GetPixelColor(Parse("ff0000ff"));
    EXPECT_TRUE(selections.entries.empty());
    EXPECT_TRUE(pixels[0]->Highlighted());
    EXPECT_FALSE(pixels[1]->Highlighted());
}
