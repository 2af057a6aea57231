#include "PaletteRig.h"

#include "core/RunStats.h"
#include "gameplay/TutorialManager.h"
#include "gameplay/TutorialTemplates.h"

#include <gtest/gtest.h>

namespace {

class TutorialManager : public palette_rig::Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        slide = &beadloom::TutorialTemplates::BuildStartSlide(*scene, &canvasObject->transform());
        slide->SetActive(false);
        tutorial = &scene->CreateGameObject("Tutorial").AddComponent<beadloom::TutorialManager>();
        tutorial->colorHandTutorialTemplate = beadloom::TutorialTemplates::ColorHand();
        tutorial->colorsInputContainer = strip.content;
        tutorial->tutorialSlide = slide;
        tutorial->levelsForTutorial = 3;
        tutorial->hideCoinsUI = [this] { ++coinHides; };
        beadloom::GameData::currentLevel = 1;
    }

    void LoadColours(int n) {
        std::vector<std::pair<std::string, int>> colours;
        for (int i = 0; i < n; ++i) {
            colours.push_back({fmt::format("{:02x}6090ff", 10 + 40 * i), 3});
        }
        beadloom::EventsManager::OnLevelPreload();
        beadloom::GameData::gameStarted = false;
        LoadPalette(Cells(colours));
        Step(1);
    }

    // Where the slide invites the tap: open floor, no UI element there.
    static constexpr glm::vec2 kOpenFloor{540, 1150};

    engine::GameObject* slide = nullptr;
    beadloom::TutorialManager* tutorial = nullptr;
    int coinHides = 0;
};

} // namespace

TEST_F(TutorialManager, OnlyATapOnOpenScreenStartsPlayAndHidesTheSlide) {
    LoadColours(3);
    ASSERT_TRUE(slide->ActiveInHierarchy()); // shown by the post-load
    ASSERT_TRUE(ui->RaycastAll(kOpenFloor).empty());

    // The palette (a button, the strip between buttons) and the picture are UI: no start.
    Tap(Buttons()[0]->gameObject());
    Tap(glm::vec2(60, 1920 - 60));
    Tap(pixels[0]->gameObject());
    EXPECT_FALSE(beadloom::GameData::gameStarted);
    EXPECT_TRUE(slide->ActiveInHierarchy());
    EXPECT_EQ(coinHides, 0);

    Tap(kOpenFloor);
    EXPECT_TRUE(beadloom::GameData::gameStarted);
    EXPECT_FALSE(slide->ActiveInHierarchy());
    EXPECT_EQ(coinHides, 1);
    Tap(kOpenFloor);
    EXPECT_EQ(coinHides, 1);

    // The next level shows the slide again and waits for a new first tap.
    LoadColours(2);
    EXPECT_TRUE(slide->ActiveInHierarchy());
    EXPECT_FALSE(beadloom::GameData::gameStarted);
    Tap(kOpenFloor);
    EXPECT_TRUE(beadloom::GameData::gameStarted);
    EXPECT_EQ(coinHides, 2);
}

TEST_F(TutorialManager, AHeldSlideStaysHiddenAndShutsTheGateUntilTheHoldEnds) {
    bool held = true;
    tutorial->slideHeld = [&held] { return held; };
    LoadColours(2);
    EXPECT_FALSE(slide->ActiveInHierarchy()); // the start screen is up
    Tap(kOpenFloor);
    EXPECT_FALSE(beadloom::GameData::gameStarted);
    EXPECT_EQ(coinHides, 0);

    held = false; // Play: the game screen shows, and so does the slide
    Step(1);
    EXPECT_TRUE(slide->ActiveInHierarchy());
    Tap(kOpenFloor);
    EXPECT_TRUE(beadloom::GameData::gameStarted);
    EXPECT_FALSE(slide->ActiveInHierarchy());

    held = true; // back home mid-level, then on again: play had started, no slide
    Step(1);
    held = false;
    Step(1);
    EXPECT_FALSE(slide->ActiveInHierarchy());

    // Something stopped play while held (the collection browser opened from home): back on the
    // game screen the slide and its gate return, so play can start again.
    held = true;
    Step(1);
    beadloom::GameData::gameStarted = false;
    Step(1);
    EXPECT_FALSE(slide->ActiveInHierarchy());
    held = false;
    Tap(kOpenFloor);
    EXPECT_TRUE(beadloom::GameData::gameStarted);
}

TEST_F(TutorialManager, OnTutorialLevelsAHandPointsAtTheMiddleRemainingButtonAfterACompletedColour) {
    // level -> hand shown (levelsForTutorial is 3).
    for (const auto& [level, shown] : std::vector<std::pair<int, bool>>{{1, true}, {3, true}, {4, false}}) {
        SCOPED_TRACE(level);
        beadloom::GameData::currentLevel = level;
        LoadColours(5);
        beadloom::EventsManager::OnColorCompleted(Buttons()[0]->MyColor());
        StepSeconds(1.05);
        ASSERT_EQ(Buttons().size(), 4u); // the completed button is gone
        EXPECT_EQ(tutorial->CurrentHand(), nullptr);
        StepSeconds(0.1);
        engine::GameObject* hand = tutorial->CurrentHand();
        ASSERT_EQ(hand != nullptr, shown);
        if (!shown) {
            continue;
        }
        // Four left: the hand sits on the button at index 2, at its centre.
        EXPECT_EQ(hand->transform().Parent(), &Buttons()[2]->transform());
        EXPECT_NEAR(glm::length(hand->transform().LocalPosition()), 0.0f, 1e-4f);

        // Selecting any colour removes it.
        Tap(Buttons()[0]->gameObject());
        EXPECT_EQ(tutorial->CurrentHand(), nullptr);
        Step(1);
        EXPECT_EQ(Buttons()[2]->transform().Find("TutorialHand"), nullptr);
    }
}

TEST_F(TutorialManager, NoHandAfterTheLastColourOrAfterASelectionDuringTheWait) {
    LoadColours(1);
    beadloom::EventsManager::OnColorCompleted(Buttons()[0]->MyColor());
    StepSeconds(1.2);
    EXPECT_TRUE(Buttons().empty());
    EXPECT_EQ(tutorial->CurrentHand(), nullptr);

    LoadColours(3);
    beadloom::EventsManager::OnColorCompleted(Buttons()[1]->MyColor());
    StepSeconds(0.5);
    EXPECT_TRUE(tutorial->HandPending());
    Tap(Buttons()[0]->gameObject());
    EXPECT_FALSE(tutorial->HandPending());
    StepSeconds(1.0);
    EXPECT_EQ(tutorial->CurrentHand(), nullptr);

    // A hand still waiting when the next level loads does not turn up on it.
    beadloom::EventsManager::OnColorCompleted(Buttons()[0]->MyColor());
    StepSeconds(0.5);
    LoadColours(3);
    StepSeconds(1.0);
    EXPECT_EQ(tutorial->CurrentHand(), nullptr);
}

TEST_F(TutorialManager, OnTheFirstLevelADragHandShowsFromTheStartTapUntilTheFirstBeadIsTaken) {
    engine::GameObject& drag = beadloom::TutorialTemplates::BuildDragHand(*scene, &canvasObject->transform());
    tutorial->dragHand = &drag;
    tutorial->levelsForDragHand = 1;
    // level -> drag hand shown after the start tap.
    for (const auto& [level, shown] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}}) {
        SCOPED_TRACE(level);
        beadloom::GameData::currentLevel = level;
        LoadColours(3);
        EXPECT_FALSE(drag.ActiveSelf()); // not over the start slide
        Tap(kOpenFloor);
        Step(1);
        EXPECT_EQ(drag.ActiveSelf(), shown);
        EXPECT_TRUE(ui->RaycastAll(kOpenFloor).empty()); // it never catches the drag itself
        Step(60);
        EXPECT_EQ(drag.ActiveSelf(), shown); // a drag without a bead keeps it up
        ++beadloom::RunStats::beadsSucked;
        Step(1);
        EXPECT_FALSE(drag.ActiveSelf());
    }
    // A level left before any bead was taken does not carry the hand to the next one.
    beadloom::GameData::currentLevel = 1;
    LoadColours(3);
    Tap(kOpenFloor);
    Step(1);
    ASSERT_TRUE(drag.ActiveSelf());
    LoadColours(3);
    EXPECT_FALSE(drag.ActiveSelf());
}
