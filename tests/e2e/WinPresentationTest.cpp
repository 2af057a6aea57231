// A level won by the built-in player in the built main scene, headless: what the win shows and
// sounds, in order, and when.

#include "core/EventsManager.h"
#include "engine/Time.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Image.h"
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

} // namespace
