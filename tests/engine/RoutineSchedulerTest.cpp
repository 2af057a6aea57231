/*
 * Exercises coroutine routines started from a component: when they first run, how each kind of
 * wait resumes them, how one awaits another, and what ends them. The Runner's routines write
 * labels with the current frame number into a shared log, or count ticks, and the tests step the
 * scene by whole frames and compare. The fixture empties the log and makes a new Runner for each
 * test, so frame numbers in the expected strings count from that test's start.
 */
#include "support/SceneTest.h"

#include <string>
#include <vector>

using engine::Component;
using engine::EndOfFrame;
using engine::FixedStep;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Seconds;
using engine::Until;

namespace {

std::vector<std::string> g_log;

class Runner : public Component {
public:
    bool flag = false;
    int ticks = 0;

    // With n = 2 started in frame 0 this logs "frame 0" at once, "frame 1" after one step, and
    // "done 2" when the second wait ends the loop.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            g_log.push_back("frame " + std::to_string(engine::Time::FrameCount()));
            co_await NextFrame{};
        }
        g_log.push_back("done " + std::to_string(engine::Time::FrameCount()));
    }
    Routine Wait(double s) {
        co_await Seconds{s};
        g_log.push_back("waited at " + std::to_string(engine::Time::FrameCount()));
    }
    Routine WaitFlag() {
        co_await Until{[this] { return flag; }};
        g_log.push_back("flag at " + std::to_string(engine::Time::FrameCount()));
    }
    Routine Inner() {
        g_log.push_back("inner start");
        co_await NextFrame{};
        g_log.push_back("inner end");
    }
    Routine Outer() {
        g_log.push_back("outer start");
        co_await Inner();
        g_log.push_back("outer end");
    }
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    // Takes a pointer because the handle exists only once StartRoutine has returned. The first
    // wait lets the caller store it before it is read here, and the pointed-to handle must outlive
    // that wait.
    Routine StopsItself(RoutineHandle* self) {
        co_await NextFrame{};
        ++ticks;
        StopRoutine(*self);
        co_await NextFrame{};
        ++ticks; // never reached
    }
};

class RoutineScheduler_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_log.clear();
        runner = &scene->CreateGameObject("R").AddComponent<Runner>();
    }
    Runner* runner = nullptr;
};

} // namespace

TEST_F(RoutineScheduler_, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    runner->StartRoutine(runner->Frames(2));
    EXPECT_EQ(g_log, std::vector<std::string>{"frame 0"});
    Step(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame 0", "frame 1", "done 2"}));
}

TEST_F(RoutineScheduler_, SecondsUseScaledTimeAndNeverResumeInTheSameFrame) {
    runner->StartRoutine(runner->Wait(0.1)); // 0.1 s at 1/60 s per frame: frame 6
    runner->StartRoutine(runner->Wait(0.0)); // zero still waits one frame
    Step(10);
    // The zero wait was started second but finishes first, so the log follows resume time and not
    // start order.
    EXPECT_EQ(g_log, (std::vector<std::string>{"waited at 1", "waited at 6"}));
    g_log.clear();
    engine::Time::SetTimeScale(0.5);
    runner->StartRoutine(runner->Wait(0.1)); // 12 frames of half speed
    Step(11);
    EXPECT_TRUE(g_log.empty());
    Step(1);
    EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(RoutineScheduler_, UntilContinuesAtOnceOrWhenTheConditionHolds) {
    runner->flag = true;
    runner->StartRoutine(runner->WaitFlag());
    EXPECT_EQ(g_log, std::vector<std::string>{"flag at 0"});
    g_log.clear();
    runner->flag = false;
    runner->StartRoutine(runner->WaitFlag());
    Step(3);
    EXPECT_TRUE(g_log.empty());
    runner->flag = true;
    Step(1);
    // Three steps passed with the flag down, so the condition is first seen to hold in the fourth.
    EXPECT_EQ(g_log, std::vector<std::string>{"flag at 4"});
}

TEST_F(RoutineScheduler_, AwaitingARoutineRunsItAndResumesTheCaller) {
    runner->StartRoutine(runner->Outer());
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer start", "inner start"}));
    Step(1);
    // The end of the inner routine resumes the outer one within the same step, without costing
    // another frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
}

TEST_F(RoutineScheduler_, StopRules) {
    // Stopped by handle.
    RoutineHandle h = runner->StartRoutine(runner->Forever());
    Step(2);
    runner->StopRoutine(h);
    Step(2);
    // One tick on starting and one for each of the two steps before the stop; the two steps after
    // it add none.
    EXPECT_EQ(runner->ticks, 3);
    EXPECT_FALSE(runner->IsRoutineRunning(h));
    runner->StopRoutine(h); // stale handle: ignored

    // Disabling only the component does not stop its routines; deactivating the object does.
    runner->ticks = 0;
    h = runner->StartRoutine(runner->Forever());
    runner->SetEnabled(false);
    Step(2);
    EXPECT_EQ(runner->ticks, 3);
    runner->SetEnabled(true);
    runner->gameObject().SetActive(false);
    runner->gameObject().SetActive(true);
    Step(2);
    // Still 3: activating the object again does not revive routines that its deactivation ended.
    EXPECT_EQ(runner->ticks, 3);
    EXPECT_FALSE(runner->IsRoutineRunning(h));

    // A routine on an inactive object never starts.
    runner->gameObject().SetActive(false);
    EXPECT_FALSE(runner->StartRoutine(runner->Forever()));
    runner->gameObject().SetActive(true);

    // A routine may stop itself; it does not resume.
    runner->ticks = 0;
    RoutineHandle self;
    self = runner->StartRoutine(runner->StopsItself(&self));
    Step(3);
    EXPECT_EQ(runner->ticks, 1);

    // Destroying the object stops everything and frees the frames.
    runner->StartRoutine(runner->Forever());
    runner->StartRoutine(runner->Outer());
    scene->Destroy(runner->gameObject());
    // The step lets the requested destruction take place before the routines are counted.
    Step(1);
    EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
}

TEST_F(RoutineScheduler_, DelayedAndRepeatingCalls) {
    int once = 0;
    int repeated = 0;
    runner->Invoke([&] { ++once; }, 0.5);
    RoutineHandle r = runner->InvokeRepeating([&] { ++repeated; }, 0.25, 0.25);
    StepSeconds(0.45);
    EXPECT_EQ(once, 0);
    // About 0.55 s have now passed: the single call was due at 0.5, the repeating one at 0.25 and
    // 0.5. The next repeat, at 0.75, falls after the cancel.
    StepSeconds(0.1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 2);
    runner->CancelInvoke(r);
    StepSeconds(1.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 2);
}
