/*
 * Starts tweens on scene objects or on lambdas, steps the test scene's clock past chosen moments
 * and compares what the tweens have written by then. Values still in motion are read with a
 * tolerance, since time advances in whole frames, while final values are compared exactly because
 * a finished tween must land on its target. The running count and the time scale are reached
 * through static calls and belong to no single tween, so several tests end by checking that
 * nothing is left running.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

#include "support/SceneTest.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

using engine::Ease;
using engine::Tweens;

namespace {

using Tween = testing_support::SceneTest;

// Eases are walked by their number from 0 to OutBounce, so one added after OutBounce would escape
// the loop. Inputs outside 0 to 1 give the end values: -3 acts as 0 and 7 as 1.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        SCOPED_TRACE(e);
        EXPECT_EQ(engine::Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(engine::Easing::Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(engine::Easing::Evaluate(ease, -3.0f), 0.0f);
        EXPECT_EQ(engine::Easing::Evaluate(ease, 7.0f), 1.0f);
    }
    EXPECT_LT(engine::Easing::Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(engine::Easing::Evaluate(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_GT(engine::Easing::Evaluate(Ease::OutBack, 0.8f), 1.0f); // overshoots
}

TEST_F(Tween, MovesFromTheValueAtStartAndLandsExactlyOnTheTarget) {
    engine::GameObject& go = scene->CreateGameObject("Mover");
    go.transform().SetPosition({1, 0, 0});
    bool done = false;
    // The delay ends at 0.25 s and the move at 0.75 s. After 0.5 s the move has run for half its
    // length, so x is 1 + (3 - 1) / 2 = 2; after 0.8 s it is over.
    Tweens::Move(go.transform(), {3, 2, 0}, 0.5f).SetDelay(0.25f).OnComplete([&] { done = true; });
    StepSeconds(0.2);
    EXPECT_EQ(go.transform().Position(), glm::vec3(1, 0, 0)); // still in its delay
    StepSeconds(0.3);
    EXPECT_NEAR(go.transform().Position().x, 2.0f, 1e-3f);
    EXPECT_FALSE(done);
    StepSeconds(0.3);
    EXPECT_EQ(go.transform().Position(), glm::vec3(3, 2, 0));
    EXPECT_TRUE(done);
    EXPECT_EQ(engine::TweenManager::RunningCount(), 0u);
}

TEST_F(Tween, EventsFireOnceAtTheirTimeAndBeforeOnComplete) {
    std::vector<std::string> calls;
    // The readings fall at about 0.02, 0.47, 0.57 and 1.57 s, on either side of the event times.
    // The event at 1.0 shares its moment with the tween's end and still goes before OnComplete.
    engine::TweenHandle h = Tweens::Delay(1.0f)
                                .AddEvent(0.0f, [&] { calls.push_back("0"); })
                                .AddEvent(0.5f, [&] { calls.push_back("0.5"); })
                                .AddEvent(1.0f, [&] { calls.push_back("1"); })
                                .OnComplete([&] { calls.push_back("done"); });
    Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"0"}));
    StepSeconds(0.45);
    EXPECT_EQ(calls.size(), 1u);
    StepSeconds(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "0.5"}));
    StepSeconds(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "0.5", "1", "done"}));
    EXPECT_FALSE(h.IsAlive());
    // Completing passes every remaining event at once: each fires once, in time order.
    calls.clear();
    // The later event is added first, so time decides, not the order of the calls. Stepping on
    // after Complete would bring out an event that fires twice.
    engine::TweenHandle jump =
        Tweens::Delay(1.0f).AddEvent(0.6f, [&] { calls.push_back("b"); }).AddEvent(0.2f, [&] {
            calls.push_back("a");
        });
    jump.Complete();
    StepSeconds(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Tween, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; });
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetUnscaled();
    engine::Time::SetTimeScale(0.0);
    // Thirty frames are half a second of real time. At scale 0 the scaled tween gets none of it;
    // at 0.5 the next thirty give it 0.25 s, while the unscaled one fills its whole second.
    Step(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 0.02f);
    engine::Time::SetTimeScale(0.5);
    Step(30);
    EXPECT_NEAR(scaled, 0.25f, 0.02f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(Tween, StopsSafelyWhenItsTargetIsDestroyedMidway) {
    engine::GameObject& go = scene->CreateGameObject("Doomed");
    engine::Image& image = go.AddComponent<engine::Image>();
    bool completed = false;
    // One tween writes to the transform and the other to a component of the same object, so both
    // kinds of target have to be noticed as gone. Such a tween dies without completing.
    engine::TweenHandle move =
        Tweens::Move(go.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    engine::TweenHandle fade = Tweens::Alpha(image, 0.0f, 1.0f);
    StepSeconds(0.5);
    EXPECT_TRUE(move.IsAlive());
    scene->Destroy(go);
    Step(1); // destroyed at the end of this frame
    StepSeconds(1.0);
    EXPECT_FALSE(move.IsAlive());
    EXPECT_FALSE(fade.IsAlive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine::TweenManager::RunningCount(), 0u);
    move.SetEase(Ease::OutBack).Kill(); // a dead handle ignores everything
}

TEST_F(Tween, AnimatesColoursAlphaFillAndRendererColour) {
    engine::GameObject& go = scene->CreateGameObject("Look");
    engine::Image& image = go.AddComponent<engine::Image>();
    engine::MeshRenderer& renderer = go.AddComponent<engine::MeshRenderer>();
    image.fillAmount = 0.0f;
    Tweens::ColorTo(image, {1, 0, 0, 1}, 0.5f);
    Tweens::Fill(image, 1.0f, 0.5f).SetEase(Ease::InOutCubic);
    Tweens::ColorTo(renderer, {0, 0, 1, 0.5f}, 0.5f);
    StepSeconds(0.6);
    EXPECT_EQ(image.color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(image.fillAmount, 1.0f);
    EXPECT_EQ(renderer.GetColor("_Color"), engine::Color(0, 0, 1, 0.5f));
}

TEST_F(Tween, LoopsRestartOrYoyoAndEndlessLoopsComplete) {
    float v = -1.0f;
    int starts = 0;
    // Two passes of 0.5 s: at 0.75 s the second is half way back from 1 to 0. An even number of
    // yoyo passes ends on the start value, hence 0 and not 1.
    engine::TweenHandle yoyo = Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; })
                                   .SetLoops(2, engine::LoopMode::Yoyo)
                                   .AddEvent(0.0f, [&] { ++starts; });
    StepSeconds(0.75);
    EXPECT_NEAR(v, 0.5f, 0.05f); // half way back
    StepSeconds(0.3);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(starts, 2); // the event fires once per pass
    EXPECT_FALSE(yoyo.IsAlive());

    int ends = 0;
    // A count of -1 never runs out: 10 s is about a hundred passes. Complete is the way to end it
    // with its end value written and OnComplete called once.
    engine::TweenHandle endless =
        Tweens::Value(0.0f, 1.0f, 0.1f, [&](float x) { v = x; }).SetLoops(-1).OnComplete([&] { ++ends; });
    StepSeconds(10.0);
    EXPECT_TRUE(endless.IsAlive());
    endless.Complete();
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(endless.IsAlive());
}

TEST_F(Tween, SequencesPlayTheirPartsInOrderAndEachStartsFromWhereTheLastLeft) {
    engine::GameObject& go = scene->CreateGameObject("Seq");
    engine::Transform& t = go.transform();
    std::vector<std::string> calls;
    engine::TweenHandle seq = Tweens::Sequence();
    // The parts lie at: first move 0 to 0.5 s, scale joined to it 0 to 0.25 s, callback at 0.5 s,
    // pause until 0.75 s, second move until 1.25 s.
    seq.Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.5f))
        .Join(Tweens::Scale(t, {2, 2, 2}, 0.25f))
        .AppendCallback([&] { calls.push_back("half"); })
        .AppendInterval(0.25f)
        .Append(Tweens::MoveLocal(t, {1, 1, 0}, 0.5f).OnComplete([&] { calls.push_back("up"); }))
        .OnComplete([&] { calls.push_back("seq"); });
    EXPECT_EQ(seq.Duration(), 1.25f);
    // The sequence, two moves and the scale make four; the callback and the interval add none.
    EXPECT_EQ(engine::TweenManager::RunningCount(), 4u);
    Step(1);
    EXPECT_EQ(engine::TweenManager::RunningCount(), 1u); // the children run inside the sequence
    StepSeconds(0.6);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"half"}));
    StepSeconds(0.4);
    EXPECT_NEAR(t.LocalPosition().y, 0.5f, 0.05f);
    // The second move takes its start value when its turn comes. Had it been read when the tween
    // was made, x would still be on its way from 0 to 1 here.
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    StepSeconds(0.5);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 1, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "up", "seq"}));
    EXPECT_FALSE(seq.IsAlive());
}

TEST_F(Tween, CallbacksMayKillAndStartTweens) {
    float a = 0.0f;
    engine::TweenHandle other = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { a = v; });
    engine::TweenHandle self;
    // The handle is declared before it is assigned because the inner callback refers to it. One
    // callback kills a running tween and starts another, whose own callback then kills a handle
    // that has already finished, so the manager must stand changes while it is updating. The
    // killed tween stops near 0.1.
    self = Tweens::Delay(0.1f).OnComplete([&] {
        other.Kill();
        Tweens::Delay(0.1f).OnComplete([&] { self.Kill(); });
    });
    StepSeconds(1.5);
    EXPECT_FALSE(other.IsAlive());
    EXPECT_LT(a, 0.5f);
    EXPECT_EQ(engine::TweenManager::RunningCount(), 0u);
}

TEST_F(Tween, PathTweenFollowsTheCurveByLengthAndEndsOnTheLastPoint) {
    // The straight lines between the points add up to 1 + 1.41 + 2 = 4.41, so a curve through them
    // is longer than 4.
    const engine::CatmullRomPath path({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 3, 0}});
    EXPECT_EQ(path.Evaluate(0.0f), glm::vec3(0, 0, 0));
    EXPECT_EQ(path.Evaluate(1.0f), glm::vec3(2, 3, 0));
    EXPECT_GT(path.Length(), 4.0f);

    engine::GameObject& tube = scene->CreateGameObject("Tube");
    tube.transform().SetPosition({10, 0, 0});
    engine::GameObject& pulse = scene->CreateGameObject("Pulse");
    engine::Tweens::PathOptions options;
    // The path's points are read in the tube's space on each update, not fixed at the start: with
    // the tube at x = 20 the last point (2, 3, 0) ends up at (22, 3, 0).
    options.space = &tube.transform();
    options.orientToPath = true;
    Tweens::MovePath(pulse.transform(), path, 1.0f, options);
    StepSeconds(0.5);
    // Half the length travelled, measured along the (moved) curve.
    const glm::vec3 half = path.Evaluate(0.5f) + glm::vec3(10, 0, 0);
    EXPECT_LT(glm::length(pulse.transform().Position() - half), 0.05f);
    tube.transform().SetPosition({20, 0, 0}); // the path follows its space
    StepSeconds(0.6);
    EXPECT_EQ(pulse.transform().Position(), glm::vec3(22, 3, 0));
    EXPECT_GT(pulse.transform().Forward().y, 0.9f); // facing along the last stretch (up)
}

} // namespace
