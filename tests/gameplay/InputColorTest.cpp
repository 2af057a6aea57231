#include "PaletteRig.h"

#include "gameplay/ConfettiBurst.h"

#include <gtest/gtest.h>

using palette_rig::Parse;

namespace {

class InputColor : public palette_rig::Rig {};

std::vector<std::pair<std::string, int>> Colours(int n) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < n; ++i) {
        out.push_back({fmt::format("{:02x}{:02x}40ff", 20 + 30 * i, 200 - 20 * i), 3});
    }
    return out;
}

} // namespace

TEST_F(InputColor, TheMiddleButtonSelectsItselfAtTheEndOfTheLoadFrame) {
    // count -> index of the button that selects itself (the left one of two middles).
    const std::vector<std::pair<int, int>> cases = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}};
    for (const auto& [count, index] : cases) {
        beadloom::EventsManager::OnLevelPreload();
        selections.entries.clear();
        LoadPalette(Cells(Colours(count)));
        const auto buttons = Buttons();
        ASSERT_EQ(static_cast<int>(buttons.size()), count);
        EXPECT_EQ(selections.entries.size(), 0u) << count; // not before the end of the frame
        Step(1);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(buttons[static_cast<size_t>(i)]->IsSelected(), i == index) << count << " " << i;
        }
        EXPECT_EQ(selections.Count("Selected"), 1u) << count;
        EXPECT_EQ(beadloom::GameData::currentColorSelected, buttons[static_cast<size_t>(index)]->MyColor());
        EXPECT_EQ(beadloom::InputColor::IsMiddleButton(index, count), true);
    }
}

TEST_F(InputColor, PressingAButtonDeselectsAllThenAnnouncesThenMarksItselfSelected) {
    LoadPalette(Cells(Colours(3)));
    Step(1);
    const auto b = Buttons();
    ASSERT_TRUE(b[1]->IsSelected());
    selections.entries.clear();

    Tap(b[2]->gameObject());
    ASSERT_EQ(selections.entries.size(), 2u);
    EXPECT_EQ(selections.entries[0].what, "Deselected");
    EXPECT_EQ(selections.entries[1].what, "Selected");
    EXPECT_EQ(selections.entries[1].color, b[2]->MyColor());
    // GameData changes after the events: their handlers still see the previous colour.
    EXPECT_EQ(selections.entries[1].gameDataColor, b[1]->MyColor());
    EXPECT_EQ(beadloom::GameData::currentColorSelected, b[2]->MyColor());

    EXPECT_TRUE(b[2]->IsSelected());
    EXPECT_FLOAT_EQ(b[2]->transform().LocalScale().x, 1.1f);
    EXPECT_TRUE(b[2]->fillOutline->Enabled());
    EXPECT_FALSE(b[1]->IsSelected());
    EXPECT_FLOAT_EQ(b[1]->transform().LocalScale().x, 0.8f);
    EXPECT_TRUE(b[1]->fillOutline->Enabled());               // the ring stays once shown
    EXPECT_FLOAT_EQ(b[0]->transform().LocalScale().x, 1.0f); // never selected: template scale
    EXPECT_FALSE(b[0]->fillOutline->Enabled());

    // Pressing the selected button again raises both events again.
    selections.entries.clear();
    Tap(b[2]->gameObject());
    EXPECT_EQ(selections.Count("Deselected"), 1u);
    EXPECT_EQ(selections.Count("Selected"), 1u);
    EXPECT_TRUE(b[2]->IsSelected());
}

TEST_F(InputColor, ShowsPercentAndRingOfAnElevenPixelColour) {
    LoadPalette(Cells({{"ff0000ff", 11}}));
    Step(1);
    beadloom::InputColor& red = *Buttons()[0];
    ASSERT_TRUE(red.IsSelected());
    ASSERT_EQ(red.InitialPixelsToPaint(), 10);
    // After the (k+1)-th assignment, 10 - k pixels remain: k * 10 % painted, ring (10 - k) / 10.
    for (int k = 0; k < 10; ++k) {
        beadloom::EventsManager::OnPixelPainted(10 - k);
        EXPECT_EQ(red.pixelsRemainText->text, fmt::format("{}%", k * 10)) << k;
        EXPECT_FLOAT_EQ(red.fillOutline->fillAmount, static_cast<float>(10 - k) / 10.0f) << k;
    }
    // The last assignment completes the colour before PixelPainted: the button is no longer
    // selected and keeps its display.
    beadloom::EventsManager::OnColorCompleted(red.MyColor());
    beadloom::EventsManager::OnPixelPainted(0);
    EXPECT_EQ(red.pixelsRemainText->text, "90%");
    EXPECT_FLOAT_EQ(red.fillOutline->fillAmount, 0.1f);
}

TEST_F(InputColor, RestoredPixelsCountAsIfAssignedInThisRun) {
    // 11 pixels, 5 painted before quitting: the palette counts the 6 left, the keeper adds 5.
    LoadPalette(Cells({{"ff0000ff", 6}}));
    beadloom::InputColor& red = *Buttons()[0];
    red.RestorePainted(5);
    Step(1);
    ASSERT_TRUE(red.IsSelected());
    EXPECT_EQ(red.InitialPixelsToPaint(), 10);
    EXPECT_EQ(red.pixelsRemainText->text, "40%"); // as after the fifth assignment of eleven
    EXPECT_FLOAT_EQ(red.fillOutline->fillAmount, 0.6f);
    beadloom::EventsManager::OnPixelPainted(5); // the sixth
    EXPECT_EQ(red.pixelsRemainText->text, "50%");
    EXPECT_FLOAT_EQ(red.fillOutline->fillAmount, 0.5f);
}

TEST_F(InputColor, ACompletedButtonRetiresForOneSecondIgnoringPressesThenGoes) {
    LoadPalette(Cells({{"ff0000ff", 3}, {"00ff00ff", 3}, {"0000ffff", 3}}));
    Step(1);
    auto b = Buttons();
    beadloom::InputColor& done = *b[1];
    engine::Handle<engine::GameObject> doneObject(done.gameObject());
    beadloom::EventsManager::OnColorCompleted(done.MyColor());

    EXPECT_TRUE(done.IsCompleted());
    EXPECT_FALSE(done.IsSelected());
    EXPECT_FLOAT_EQ(done.transform().LocalScale().x, 0.8f);
    EXPECT_EQ(done.GetComponent<engine::Image>()->color, engine::Color::White());
    EXPECT_TRUE(done.completedIcon->Enabled());
    EXPECT_FALSE(done.fillOutline->Enabled());
    EXPECT_FALSE(done.pixelsRemainText->Enabled());
    ASSERT_TRUE(done.confetti.IsAlive());
    EXPECT_TRUE(done.confetti->ActiveSelf());
    Step(3);
    EXPECT_GT(done.confetti->GetComponent<beadloom::ConfettiBurst>()->VisiblePieces(), 0);

    // Neither a press nor a tap on a pixel of its colour selects it now.
    selections.entries.clear();
    Tap(done.gameObject());
    beadloom::EventsManager::OnSelectFromPixelArea(done.MyColor());
    EXPECT_TRUE(selections.entries.empty());
    EXPECT_FALSE(done.IsSelected());

    StepSeconds(0.8);
    EXPECT_TRUE(doneObject.IsAlive());
    StepSeconds(0.2);
    EXPECT_FALSE(doneObject.IsAlive());
    EXPECT_EQ(Buttons().size(), 2u);
    // No other colour was selected for the player.
    EXPECT_FALSE(Buttons()[0]->IsSelected());
    EXPECT_FALSE(Buttons()[1]->IsSelected());
}
