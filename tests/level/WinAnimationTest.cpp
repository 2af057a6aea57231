/*
 * Runs a picture card's win animation frame by frame and checks the order, timing and cancelling
 * of its sounds and its end event. SetUp creates the card and confetti and subscribes the
 * recorder; a test may then adjust the timeline before Build turns it into animator states.
 * Setting "Win" stamps the start time, and stepping frames makes the events fire into a shared
 * list of marks that the tests compare.
 */
#include "level/WinAnimation.h"

#include "core/EventsManager.h"
#include "support/GameTest.h"

#include "engine/Time.h"
#include "engine/tween/Animator.h"

#include <string>
#include <vector>

using beadloom::EventsManager;
using beadloom::WinAnimation;

namespace {

struct Mark {
    std::string what;
    double at; // seconds after "Win" was set
};

// The picture card with its animator and hooks, an inactive confetti object, and a record of the
// hooks' events with their times.
class WinAnimationTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called explicitly, and first,
        // because the lines below use the scene.
        GameTest::SetUp();
        EventsManager::SendSoundEvent.Subscribe(this, &WinAnimationTest::Sound);
        EventsManager::WinAnimationFinishedEvent.Subscribe(this, &WinAnimationTest::End);
        {
            engine::Scene::ConstructionScope construct(*scene);
            card = &scene->CreateGameObject("Card");
            card->transform().SetLocalPosition(rest);
            card->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
            confetti = &scene->CreateGameObject("Confetti");
            // Confetti starts hidden so that its being active when the sound event arrives proves
            // the animation switched it on.
            confetti->SetActive(false);
            hooks = &card->AddComponent<WinAnimation>();
            animator = &card->AddComponent<engine::Animator>();
            timeline.riseSeconds = 0.5f;
            timeline.rise = {0.0f, 1.0f, 0.0f};
            timeline.riseScale = 1.5f;
            timeline.winSoundTime = 0.1f;
            timeline.confettiTime = 0.4f;
            timeline.length = 1.0f;
        }
    }
    // Kept apart from SetUp so that a test can change the timeline before the states are made from
    // it.
    void Build() { WinAnimation::AddStates(*animator, card->transform(), *hooks, timeline, confetti); }
    void SetWin(bool on) {
        animator->SetBool("Win", on);
        if (on) {
            // Marks are timed from this moment, so a later win gets its own start; clearing "Win"
            // leaves the old value.
            start = engine::Time::TimeSinceStart();
        }
    }
    void Sound(const std::string& clip) {
        marks.push_back({"SendSound " + clip, engine::Time::TimeSinceStart() - start});
        if (clip == "Confetti") {
            // Sampled inside the event call, since a check after the step could not tell whether
            // the object was shown before or after the sound.
            confettiShownAtSound = confetti->ActiveSelf();
        }
    }
    void End() { marks.push_back({"WinAnimationFinished", engine::Time::TimeSinceStart() - start}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Mark& m : marks) {
            names.push_back(m.what);
        }
        return names;
    }

    // Not zero, so an animation that moved the card to the bare rise offset, or put it back at the
    // origin, would fail.
    const glm::vec3 rest{1.0f, 2.0f, 3.0f};
    engine::GameObject* card = nullptr;
    engine::GameObject* confetti = nullptr;
    WinAnimation* hooks = nullptr;
    engine::Animator* animator = nullptr;
    WinAnimation::Timeline timeline;
    std::vector<Mark> marks;
    double start = 0.0;
    bool confettiShownAtSound = false;
};

TEST_F(WinAnimationTest, MarksComeInOrderAtTheirTimesWhileTheCardRises) {
    Build();
    // Frames pass with "Win" unset to show that the card stays idle until it is set.
    Step(3);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    SetWin(true);
    StepSeconds(0.5);
    // Half-way: the card is at the top of its rise (0.5 s), the win sound has played.
    EXPECT_NEAR(card->transform().LocalPosition().y, rest.y + 1.0f, 1e-4f);
    // riseScale multiplies the resting scale: 2.0 * 1.5 = 3.0.
    EXPECT_NEAR(card->transform().LocalScale().x, 3.0f, 1e-4f);
    StepSeconds(1.0);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"SendSound Win", "SendSound Confetti", "WinAnimationFinished"}));
    // Each mark falls in the frame that reaches its time (frames of 1/60 s).
    const double expected[] = {0.1, 0.4, 1.0};
    // Events fire on frame boundaries, so a mark may come up to one frame late but not early: 0.4
    // is accepted up to about 0.4167. The 1e-6 absorbs rounding in the summed frame times.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(marks[i].at, expected[i] - 1e-6) << marks[i].what;
        EXPECT_LT(marks[i].at, expected[i] + 1.0 / 60.0 + 1e-6) << marks[i].what;
    }
    EXPECT_TRUE(confettiShownAtSound);
    EXPECT_EQ(marks.size(), 3u); // nothing repeats while "Win" stays set

    SetWin(false); // the next level: back to rest at once
    Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // Exact comparison, with no tolerance: the resting values must be restored as they were, not
    // approached by an animation.
    EXPECT_EQ(card->transform().LocalPosition(), rest);
    EXPECT_EQ(card->transform().LocalScale(), glm::vec3(2.0f));
}

TEST_F(WinAnimationTest, ClearingWinMidwayCancelsTheMarksNotReached) {
    Build();
    Step();
    SetWin(true);
    // 0.25 s lies after the win sound at 0.1 and before the confetti at 0.4, with the card halfway
    // through its rise. The 2 s that follow would reach both remaining marks if they were still
    // pending.
    StepSeconds(0.25);
    SetWin(false);
    StepSeconds(2.0);
    EXPECT_EQ(Names(), std::vector<std::string>{"SendSound Win"});
    EXPECT_FALSE(confetti->ActiveSelf());
    EXPECT_EQ(card->transform().LocalPosition(), rest);

    marks.clear(); // a new win plays from the start
    SetWin(true);
    StepSeconds(1.1);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"SendSound Win", "SendSound Confetti", "WinAnimationFinished"}));
}

TEST_F(WinAnimationTest, TheEndNeverComesBeforeASound) {
    // The end is due at 0.2 s but the confetti at 0.4 s, so the end has to wait for the later
    // mark.
    timeline.length = 0.2f; // shorter than the confetti mark
    Build();
    Step();
    SetWin(true);
    StepSeconds(1.0);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"SendSound Win", "SendSound Confetti", "WinAnimationFinished"}));
    // Equal times mean both events fall in the same frame; their order in the list shows that the
    // sound went first.
    EXPECT_NEAR(marks[2].at, marks[1].at, 1e-9);
}

} // namespace
