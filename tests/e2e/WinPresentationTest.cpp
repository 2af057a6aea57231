// A level won by the built-in player in the built main scene, headless: what the win shows and
// sounds, in order, and when.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Time.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Image.h"
#include "gameplay/TutorialManager.h"
#include "level/GameManager.h"
#include "level/RandomEmoji.h"
#include "scene/MainSceneSettings.h"
#include "support/RealGameTest.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace beadloom;

namespace {

struct Heard {
    std::string what;
    double at;
};

class WinPresentation : public testing_support::RealGameTest {
protected:
    void SetUp() override {
        RealGameTest::SetUp();
        EventsManager::LevelWonEvent.Subscribe(this, &WinPresentation::Won);
        EventsManager::SendSoundEvent.Subscribe(this, &WinPresentation::Sound);
        EventsManager::WinAnimationFinishedEvent.Subscribe(this, &WinPresentation::Finished);
    }
    void Won() { Hear("LevelWon"); }
    void Sound(const std::string& clip) {
        if (clip == "Win" || clip == "Confetti") {
            Hear(clip);
        }
    }
    void Finished() { Hear("WinAnimationFinished"); }
    void Hear(const std::string& what) { heard.push_back({what, engine::Time::TimeSinceStart()}); }
    bool HeardAll() const { return !heard.empty() && heard.back().what == "WinAnimationFinished"; }

    std::vector<Heard> heard;
};

TEST_F(WinPresentation, TheCardRisesWithItsSoundsAndConfettiAfterLevelWon) {
    StartGame(Headless(true));
    engine::Scene& main = RunUntilMainSceneReady();
    engine::GameObject* card = main.Find("LevelImages");
    ASSERT_NE(card, nullptr);
    const float restY = card->transform().LocalPosition().y;
    auto* animator = card->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);

    float highest = restY;
    for (int frame = 0; frame < 60 * 180 && !HeardAll(); ++frame) {
        manager->RunFrame(1.0 / 60.0);
        highest = std::max(highest, card->transform().LocalPosition().y);
    }
    ASSERT_TRUE(HeardAll());
    std::vector<std::string> order;
    for (const Heard& h : heard) {
        order.push_back(h.what);
    }
    ASSERT_EQ(order, (std::vector<std::string>{"LevelWon", "Win", "Confetti", "WinAnimationFinished"}));
    // The marks of the shipped settings, counted from LevelWon (one frame of slack each).
    const MainSceneSettings::Presentation::Win w;
    const double times[] = {w.winSoundTime, w.confettiTime, w.length};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(heard[i + 1].at - heard[0].at, times[i], 1.5 / 60.0) << order[i + 1];
    }
    // The card rose (its ease overshoots a little).
    EXPECT_GT(highest, restY + w.rise.y * 0.9f);
    EXPECT_LT(highest, restY + w.rise.y * 1.2f);
    EXPECT_EQ(animator->CurrentState(), "Win");

    // The win screen's title has popped in, with one of its emojis.
    const auto emojis = main.FindObjectsOfType<RandomEmoji>();
    ASSERT_EQ(emojis.size(), 1u);
    EXPECT_GE(emojis[0]->Shown(), 0);
    EXPECT_TRUE(emojis[0]->GetComponent<engine::Image>()->sprite.HasTexture());
    engine::GameObject* confetti = main.Find("WinConfetti");
    ASSERT_NE(confetti, nullptr); // shown at the confetti mark
}

// The start slide is for the first touch of a ready level: from the last pixel of a level (the
// win's pauses, the win screen, the claim's count under the game screen) until the next level has
// loaded it stays hidden, and it is back before play of the next level starts.
TEST_F(WinPresentation, TheStartSlideStaysHiddenFromTheLastPixelUntilTheNextLevelIsReady) {
    StartGame(Headless(true));
    engine::Scene& main = RunUntilMainSceneReady();
    const auto tutorials = main.FindObjectsOfType<TutorialManager>();
    const auto flows = main.FindObjectsOfType<GameManager>();
    ASSERT_EQ(tutorials.size(), 1u);
    engine::GameObject* slide = tutorials[0]->tutorialSlide.Get();
    ASSERT_NE(slide, nullptr);
    ASSERT_EQ(flows.size(), 1u);
    const int firstLevel = GameData::currentLevel;

    bool winning = false;
    int winningFrames = 0;
    int shownWhileWinning = 0;
    bool shownOnNextLevel = false;
    for (int frame = 0; frame < 60 * 240; ++frame) {
        manager->RunFrame(1.0 / 60.0);
        winning = winning || flows[0]->WinStarted();
        if (winning && GameData::currentLevel == firstLevel) {
            ++winningFrames;
            shownWhileWinning += slide->ActiveInHierarchy() ? 1 : 0;
        }
        if (GameData::currentLevel != firstLevel) {
            if (slide->ActiveInHierarchy()) {
                shownOnNextLevel = true;
            }
            if (GameData::gameStarted) {
                break;
            }
        }
    }
    EXPECT_GT(winningFrames, 90) << "the win's pauses alone are 1.5 s";
    EXPECT_EQ(shownWhileWinning, 0);
    EXPECT_NE(GameData::currentLevel, firstLevel);
    EXPECT_TRUE(GameData::gameStarted) << "the next level was started";
    EXPECT_TRUE(shownOnNextLevel) << "the slide waited for the next level's first touch";
}

} // namespace
