/*
 * Drives a SceneManager through scene changes and checks what a kept object takes with it: its
 * children, components, running routines and renderer registration. Two small scenes, A and B, are
 * registered with builders that each add one tagged Recorder, whose life cycle calls go into a
 * shared log. Tests request a load, run frames through the manager, and then look at the log or at
 * the current scene. The remaining tests cover which objects may be kept and the hooks called
 * after a load.
 */
#include "engine/SceneManager.h"

#include "engine/Routine.h"
#include "engine/render/MeshRenderer.h"
#include "support/SceneTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

// Records its life cycle and counts frames through a routine (so a moved routine shows).
class Recorder : public engine::Component {
public:
    // Prefix of the logged calls. It is assigned after AddComponent returns, so an Awake that ran
    // inside that call would log without it; the builders and the construction scope below hold
    // Awake back until it is set.
    std::string tag;
    int routineTicks = 0;
    int updates = 0;
    engine::RoutineHandle ticker;

protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override {
        g_calls.push_back(tag + ".Start");
        ticker = StartRoutine(Tick());
    }
    void Update() override { ++updates; }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }

private:
    // Waits before counting, so the frame that starts the routine adds nothing and each later
    // resume adds one.
    engine::Routine Tick() {
        for (;;) {
            co_await engine::NextFrame{};
            ++routineTicks;
        }
    }
};

class SceneManagerTest : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_calls.clear();
        manager.Register(
            "A", [](engine::Scene& s) { s.CreateGameObject("A.object").AddComponent<Recorder>().tag = "a"; });
        manager.Register("B", [](engine::Scene& s) {
            // The builder sees the kept object already in its scene.
            g_calls.push_back(s.Find("Kept") != nullptr ? "B.build sees Kept" : "B.build");
            s.CreateGameObject("B.object").AddComponent<Recorder>().tag = "b";
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            manager.RunFrame(1.0 / 60.0);
        }
    }
    engine::SceneManager manager;
};

TEST_F(SceneManagerTest, KeptObjectMovesWithItsComponentsAndRoutines) {
    manager.LoadScene("A");
    Frames(1);
    engine::GameObject& kept = manager.Current()->CreateGameObject("Kept");
    engine::GameObject& child = manager.Current()->CreateGameObject("KeptChild", &kept.transform());
    auto& recorder = kept.AddComponent<Recorder>();
    recorder.tag = "k";
    child.AddComponent<Recorder>().tag = "c";
    manager.DontDestroyOnLoad(kept);
    Frames(3);
    // The handle can be asked whether the component still lives, which the plain reference cannot.
    // The reference is used again only after that check has passed.
    const engine::Handle<Recorder> handle(recorder);
    const engine::RoutineHandle ticker = recorder.ticker;
    const int ticks = recorder.routineTicks;
    ASSERT_GT(ticks, 0);

    g_calls.clear();
    manager.LoadScene("B");
    Frames(1);
    ASSERT_TRUE(handle.IsAlive());
    EXPECT_EQ(&kept.scene(), manager.Current());
    EXPECT_EQ(manager.Current()->Find("Kept/KeptChild"), &child);
    // The kept parent and child are disabled before scene A's own object is torn down, and enabled
    // again after B's builder has run. They show no Awake, Start or OnDestroy, since they move and
    // are not rebuilt. B's own object wakes last.
    const std::vector<std::string> expected = {
        "k.OnDisable", "c.OnDisable", "a.OnDisable", "a.OnDestroy", "B.build sees Kept",
        "k.OnEnable",  "c.OnEnable",  "b.Awake",     "b.OnEnable",  "b.Start"};
    EXPECT_EQ(g_calls, expected);
    // The routine goes on under the same handle, on the new scene's scheduler.
    EXPECT_TRUE(recorder.IsRoutineRunning(ticker));
    // Exactly one more tick for the one frame run since the load: the move neither skips a resume
    // nor doubles it.
    EXPECT_EQ(recorder.routineTicks, ticks + 1);
    recorder.StopRoutine(ticker);
    Frames(1);
    EXPECT_EQ(recorder.routineTicks, ticks + 1);

    // Kept through further loads, destroyed with the scene once it is destroyed itself.
    manager.LoadScene("A");
    Frames(1);
    EXPECT_TRUE(handle.IsAlive());
    // Destroying the object must also end its being kept, or the next load would try to carry it
    // along.
    manager.Current()->Destroy(kept);
    Frames(1);
    manager.LoadScene("B");
    Frames(1);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_EQ(manager.Current()->Find("Kept"), nullptr);
}

TEST_F(SceneManagerTest, KeptObjectNotYetStartedStartsInTheNextScene) {
    manager.LoadScene("A");
    Frames(1);
    {
        engine::Scene::ConstructionScope scope(*manager.Current()); // Awake once the tag is set
        engine::GameObject& kept = manager.Current()->CreateGameObject("Kept");
        kept.AddComponent<Recorder>().tag = "k";
        manager.DontDestroyOnLoad(kept);
    }
    manager.LoadScene("B"); // before any frame ran its Start
    Frames(1);
    // The log was not cleared since SetUp, so these counts span both scenes: the pending Start is
    // carried over and runs once, and the move does not wake the object again.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "k.Start"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "k.Awake"), 1);
}

TEST_F(SceneManagerTest, KeptRendererRegistersWithTheNewScene) {
    manager.LoadScene("A");
    Frames(1);
    engine::GameObject& kept = manager.Current()->CreateGameObject("Kept");
    kept.AddComponent<engine::MeshRenderer>();
    manager.DontDestroyOnLoad(kept);
    const engine::Scene* old = manager.Current();
    ASSERT_EQ(engine::MeshRenderer::ActiveIn(*old).size(), 1u);
    manager.LoadScene("B");
    Frames(1);
    // B's builder creates no renderer, so the single entry is the kept one, listed under the new
    // scene and not twice.
    EXPECT_EQ(engine::MeshRenderer::ActiveIn(*manager.Current()).size(), 1u);
}

TEST_F(SceneManagerTest, OnlyRootObjectsCanBeKept) {
    manager.LoadScene("A");
    Frames(1);
    engine::GameObject& root = manager.Current()->CreateGameObject("Root");
    engine::GameObject& child = manager.Current()->CreateGameObject("Child", &root.transform());
    manager.DontDestroyOnLoad(child);
    EXPECT_FALSE(manager.IsKept(child));
    // Refusing a child leaves one warning in the log and no exception.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1u);
}

TEST_F(SceneManagerTest, SceneLoadedHooksRunInOrderAndUnsubscribe) {
    std::vector<std::string> seen;
    const auto first =
        manager.SubscribeSceneLoaded([&](engine::Scene& s) { seen.push_back("1:" + s.Name()); });
    // Declared ahead of the subscription because the hook captures it by reference and reads it
    // when called, by which time the returned id has been stored.
    engine::SceneManager::HookId second = 0;
    second = manager.SubscribeSceneLoaded([&](engine::Scene& s) {
        seen.push_back("2:" + s.Name());
        manager.UnsubscribeSceneLoaded(second); // once only, removed from inside its own call
    });
    manager.LoadScene("A");
    Frames(1);
    manager.LoadScene("B");
    Frames(1);
    // Both hooks see A in subscription order. The second removes itself during that call without
    // disturbing the first, which alone sees B.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:A", "2:A", "1:B"}));
    EXPECT_TRUE(manager.UnsubscribeSceneLoaded(first));
    // A second removal of the same id reports false.
    EXPECT_FALSE(manager.UnsubscribeSceneLoaded(first));
    EXPECT_EQ(manager.SceneLoadedHookCount(), 0u);
}

} // namespace
