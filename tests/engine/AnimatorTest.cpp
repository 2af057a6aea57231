/*
 * Drives a three-state animator on one object and checks which state is current and how far its
 * scale tween has come. A bool parameter leads from Idle to Pop, the end of Pop's tween leads on
 * to Settle, and clearing the parameter returns to Idle; frames must be stepped for these changes
 * to happen.
 */
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"

#include "support/SceneTest.h"

using engine::Tweens;

namespace {

class Animator : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        go = &scene->CreateGameObject("Button");
        engine::Transform& t = go->transform();
        animator = &go->AddComponent<engine::Animator>();
        // States hold factories, so each entry creates a new tween. The captured reference names
        // the object's own transform and stays valid after SetUp returns.
        animator->AddState("Idle", [&t] { return Tweens::Scale(t, {1, 1, 1}, 0.1f); });
        animator->AddState("Pop", [&t] { return Tweens::Scale(t, {2, 2, 2}, 0.2f); });
        animator->AddState("Settle", [&t] { return Tweens::Scale(t, {1.5f, 1.5f, 1.5f}, 0.2f); });
        animator->AddTransition("Idle", "Pop", "selected", true);
        animator->AddTransitionOnEnd("Pop", "Settle");
        // An empty source name matches whatever state is current.
        animator->AddTransition("", "Idle", "selected", false);
    }
    engine::GameObject* go = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(Animator, FollowsBoolParametersAndEndOfStateTransitions) {
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    Step(10);
    EXPECT_EQ(animator->CurrentState(), "Idle"); // "selected" false: Idle -> Idle is never taken
    animator->SetBool("selected", true);
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Pop");
    StepSeconds(0.1);
    // Halfway through Pop's 0.2 s from scale 1 to 2; the low bound leaves room for easing.
    EXPECT_GT(go->transform().LocalScale().x, 1.2f);
    StepSeconds(0.2);
    EXPECT_EQ(animator->CurrentState(), "Settle"); // Pop's tween ended
    StepSeconds(0.3);
    EXPECT_EQ(go->transform().LocalScale(), glm::vec3(1.5f));
    animator->SetBool("selected", false);
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    StepSeconds(0.2);
    EXPECT_EQ(go->transform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(Animator, LeavingAStateKillsItsTweenAndReenablingEntersTheDefault) {
    animator->SetBool("selected", true);
    Step(2);
    ASSERT_EQ(animator->CurrentState(), "Pop");
    // The handle is kept to show that disabling the object ends this very tween.
    const engine::TweenHandle pop = animator->CurrentTween();
    EXPECT_TRUE(pop.IsAlive());
    go->SetActive(false);
    EXPECT_FALSE(pop.IsAlive());
    animator->SetBool("selected", false);
    go->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // Unknown names are logged as warnings and otherwise ignored.
    animator->Play("Missing");
    animator->SetBool("missing", true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "no state \"Missing\""));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "no parameter \"missing\""));
}

} // namespace
